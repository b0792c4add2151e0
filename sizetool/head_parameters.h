// The print head's parameters, read from the model's settings file: its
// resolution and width, which the media record's dots are computed from.
#ifndef HEAD_PARAMETERS_H
#define HEAD_PARAMETERS_H

#include "label_request.h"
#include "status.h"

#include <cstdint>
#include <string>

struct HeadParameters {
  int32_t resolution = 0;  // dots per inch
  int32_t head_width = 0;  // dots
};

// Reads "Resolution" and "Headwidth" from the settings file at path into
// head, where the file has them (the last line of each counts). Not found,
// with the path as text, when the file cannot be opened (the caller says
// so); failed, with head unchanged, when it is a link or no regular file or
// cannot be read to its end.
Status ReadHeadParameters(const std::string& path, HeadParameters& head);

// The same for the request's model, into the request, leaving the file's
// path in file_path. Not found after printing "Not found '<path>'" when
// the file cannot be opened (the run goes on without them); failed, with
// the request unchanged, when it is a link or no regular file or cannot be
// read to its end.
Status headparam(LabelRequest& request);

#endif
