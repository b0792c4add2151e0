// What the paper size tool asks of its spooler-side program nvsizetoolcups:
// the removal list "-P queue -d name -show 1", the 28-argument addition
// list "-P queue -n name -w width -h length -l left -t top -r right
// -b bottom -g gap -S type -m mark -o offset -specid id -show 1", or, with
// the driver's labels on standard input (handed_labels.h), "-P queue
// -list" (is each in the queue?), "-P queue -sync" (make the queue's
// custom page sizes exactly these) or "-P queue -state" (what the queue
// holds of them, state_answer.h). With NV_LABEL_REQUEST=1 the removal and
// the addition read the whole request from standard input
// (queue_request.h).
#ifndef SPOOLER_REQUEST_H
#define SPOOLER_REQUEST_H

#include <string>

#include "label_geometry.h"

struct SpoolerRequest {
  enum Mode { kRemove, kAdd, kList, kSync, kState };
  Mode mode = kRemove;
  bool adding = false;
  std::string queue;
  std::string name;
  std::string id;            // addition only
  LabelGeometry geometry{};  // addition only: the dimensions as the list gives them
};

// Reads an argument list of exactly one of the forms, every value
// checked (integers, decimals, the identifier's shape, "1" after -show, a
// name of at most 32 bytes to add).
bool ReadSpoolerRequest(int argc, char** argv, SpoolerRequest& request);

#endif
