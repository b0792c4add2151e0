// The checks a new label's geometry must pass before anything is planned:
// the print head's printable width, the medium's least length, and figures
// any printer could print on. A refusal prints its report on standard
// output, as the tool always did, and says why in one line.
#ifndef LABEL_CHECKS_H
#define LABEL_CHECKS_H

#include <string>

#include "head_parameters.h"
#include "label_geometry.h"
#include "label_request.h"

// Why the label cannot be added, or "" when it can.
std::string RefusedGeometry(const HeadParameters& head, const LabelRequest& request,
                            const LabelGeometry& geometry);

// Why a new label cannot have its name, or "" when it can: a name that is
// a built-in media size of the model, in any letter case, could not be
// told from that size (the settings tool's -media would pick the size).
std::string RefusedName(const std::string& name);

#endif
