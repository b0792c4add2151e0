// Deletes a custom label, by name, from every data file of its model.
#ifndef REMOVE_LABEL_H
#define REMOVE_LABEL_H

#include "label_request.h"
#include "status.h"

// Asks the sibling tool to delete the label, then drops the label's lines
// from the function file and the paper information file (those that begin
// with its identifier and "/"), resets the settings file's media size when
// it is the label's identifier to "MediaSize=80X1", and drops its
// imaging-area and paper-dimension lines (those that begin with the
// identifier and ":"). Not found when the function file has no entry for
// the name; done when the entry was dropped, also when the paper
// information file has no line for it (the later files then stay as they
// are). A failure names the sibling's or the file's failure.
Status RemoveLabel(const LabelRequest& request);

#endif
