// The print head's parameters, read from the model's settings file: its
// resolution and width, which the media record's dots are computed from.
#ifndef HEAD_PARAMETERS_H
#define HEAD_PARAMETERS_H

#include "label_request.h"
#include "stage_result.h"

// Reads "Resolution" and "Headwidth" from the model's settings file into
// the request, leaving the file's path in file_path. Not found after
// printing "Not found '<path>'" when the file cannot be opened (the run
// goes on without them); failed, with the request unchanged, when it
// cannot be read to its end.
StageResult headparam(LabelRequest& request);

#endif
