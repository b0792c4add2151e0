// Deletes a custom label, by name, from every data file of its model.
#ifndef REMOVE_LABEL_H
#define REMOVE_LABEL_H

#include "label_request.h"

constexpr int kLabelDone = 0;
constexpr int kLabelNotFound = 1;
constexpr int kLabelFileFailed = -1;     // errno tells why
constexpr int kLabelSiblingFailed = -2;

// Asks the sibling tool to delete the label, then drops the label's lines
// from the function file and the paper information file, resets a settings
// line that names it to "MediaSize=80X1", and drops its imaging-area and
// paper-dimension lines. Returns 0 done, 1 no such label, -1 a file could
// not be rewritten, -2 the sibling tool failed.
int RemoveLabel(LabelRequest request, LabelGeometry geometry);

#endif
