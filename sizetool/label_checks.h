// The checks a new label's geometry must pass before anything is planned:
// the print head's printable width, the medium's least length, and figures
// any printer could print on. A refusal is a failed Status: its text says
// why in one line, its report is what the tool prints on standard output.
#ifndef LABEL_CHECKS_H
#define LABEL_CHECKS_H

#include <string>

#include "head_parameters.h"
#include "label_geometry.h"
#include "label_request.h"
#include "status.h"

// Ok when the label can be added, else why not.
Status CheckGeometry(const HeadParameters& head, const LabelRequest& request,
                     const LabelGeometry& geometry);

// Ok when a new label can have its name, else why not: a name that is
// a built-in media size of the model, in any letter case, could not be
// told from that size (the settings tool's -media would pick the size).
Status CheckNewName(const std::string& name);

#endif
