// Creates a custom label in every data file of its model.
#ifndef ADD_LABEL_H
#define ADD_LABEL_H

#include "label_request.h"

// Makes a new identifier, asks the sibling tool to create the label, puts
// its entry under each "[CustomTape]" line of the function file and appends
// its paper information, imaging-area and paper-dimension lines. Returns 0
// done, -1 a file could not be rewritten (errno tells why), -2 the sibling
// tool failed.
int AddLabel(LabelRequest request, LabelGeometry geometry);

#endif
