// The steps that delete a custom label, by name: from the queue, through
// the sibling tool, and from every data file of its model.
#ifndef REMOVE_LABEL_H
#define REMOVE_LABEL_H

#include <string>

#include "label_lookup.h"
#include "label_request.h"
#include "status.h"

// Asks the sibling tool to take the label out of the queue: by the
// identifier of entry, or by the name when entry tells that the function
// file could not be read. An empty identifier says there is nothing of the
// driver's to take out. Defaults that named the label move to successor
// (when given) instead of a built-in size.
Status RemoveFromQueue(const LabelRequest& request, const LabelLookup& entry,
                       const std::string& successor = "");

// Drops the label's lines from the function file and the paper information
// file (those that begin with its identifier and "/"), moves the settings
// file's media size when it is the label's identifier to successor
// ("MediaSize=80X1" without one), and drops its imaging-area and
// paper-dimension lines (those that begin with the identifier and ":").
// entry is the function file's entry for the name, looked up by the
// caller. Not found when there is none; done when the entry was dropped,
// also when the paper information file has no line for it (the later files
// then stay as they are). A failure names the file.
Status RemoveFromDriverFiles(const LabelRequest& request, const LabelLookup& entry,
                             const std::string& successor = "");

#endif
