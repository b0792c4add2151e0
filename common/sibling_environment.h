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
// replacement characters is found by it. Empty when the driver has no
// label of that name.
inline constexpr char kLabelIdVariable[] = "NV_LABEL_ID";

#endif
