// What the paper size tool hands its spooler-side program nvsizetoolcups
// besides the argument list, whose form is fixed: environment variables.
#ifndef SIBLING_ENVIRONMENT_H
#define SIBLING_ENVIRONMENT_H

// The label's exact millimetres (exact_geometry.h): the argument list
// carries the width and the length as whole millimetres and the margins
// with two decimals, too coarse for the page sizes to show the very
// figures of the driver's files.
inline constexpr char kExactGeometryVariable[] = "NV_LABEL_GEOMETRY";

// The identifier of the label a removal is about (the argument list
// carries the name only): a name the queue's PPD had to write with
// replacement characters is found by it. Empty when there is nothing of the
// driver's to take out of the queue: the driver has no label of that name,
// or the addition that follows replaces it and takes it out at its end.
inline constexpr char kLabelIdVariable[] = "NV_LABEL_ID";

// With a removal, the identifier of the label that takes the removed one's
// place: the queue's defaults that named the removed label move to it.
inline constexpr char kSuccessorIdVariable[] = "NV_LABEL_SUCCESSOR";

// "1": the program's standard input holds the whole request for the queue
// (the keywords to take out, the defaults to set), and the two variables
// above are not read.
inline constexpr char kLabelRequestVariable[] = "NV_LABEL_REQUEST";

// The last line of a request to be made at once (the way back of a
// change); a request asked in two steps ends with "state" instead. An input
// that ends without either was cut short (its writer was stopped): nothing
// is changed.
inline constexpr char kRequestNowLine[] = "now\n";

// The spooler side's status when a change failed after its hand-back to
// the server began (the connection broke, the answer did not come, or the
// PPD could not be read back): the queue may hold the change, so its way
// back is owed. Any other failure status means the queue was not changed.
inline constexpr int kSpoolerOutcomeUnknown = 4;

#endif
