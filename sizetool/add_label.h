// The steps that create a custom label: in the queue, through the sibling
// tool, and in every data file of its model.
#ifndef ADD_LABEL_H
#define ADD_LABEL_H

#include <string>

#include "label_request.h"
#include "status.h"

// A new identifier for the label: its name's length, width and length, and
// a reading of the clock.
std::string NewLabelId(const LabelRequest& request);

// Asks the sibling tool to give the queue the label under identifier id.
Status AddToQueue(const LabelRequest& request, const LabelGeometry& geometry,
                  const std::string& id);

// Puts the label's entry right after the function file's "[CustomTape]"
// section header line and appends its paper information, imaging-area and
// paper-dimension lines. A failure names the file; the files before it
// then hold the label, it and those after it do not.
Status AddToDriverFiles(const LabelRequest& request, const LabelGeometry& geometry,
                        const std::string& id);

#endif
