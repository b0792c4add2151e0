// Creates a custom label in every data file of its model.
#ifndef ADD_LABEL_H
#define ADD_LABEL_H

#include <string>

#include "label_request.h"
#include "status.h"

// Makes a new identifier, asks the sibling tool to create the label, puts
// its entry right after the function file's "[CustomTape]" section header
// line and appends its paper information, imaging-area and paper-dimension
// lines. A failure names the sibling's or the file's failure; the files
// before that file then hold the label, it and those after it do not.
// The new identifier is left in id.
Status AddLabel(const LabelRequest& request, const LabelGeometry& geometry, std::string& id);

// Asks the sibling tool to give the queue the label under identifier id
// (the step of AddLabel that reaches the queue).
Status AddToQueue(const LabelRequest& request, const LabelGeometry& geometry,
                  const std::string& id);

#endif
