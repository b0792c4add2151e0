// A change of a label made whole or not at all. A label lives in two
// places, the driver's files and the queue's PPD: an addition ends with the
// label in both or in neither, a replacement with the new label in both or
// the old one in both. Where nothing fails the steps run in their usual
// order; what a failure adds is the way back: the queue's change is taken
// back through the sibling tool and every file the change rewrote comes
// back as it was.
#ifndef LABEL_CHANGE_H
#define LABEL_CHANGE_H

#include <string>

#include "custom_tape_record.h"
#include "label_lookup.h"
#include "label_request.h"
#include "status.h"

struct ChangeResult {
  Status status;    // done, not found (a deletion), or the first failure
  Status way_back;  // what failed while taking a failed change back
  std::string id;   // an addition's new identifier
};

// Writes the label's media record, removes the label of that name (stored,
// looked up by the caller) and creates it anew under a new identifier. The
// media record is written beside the old one and takes its name only once
// the label stands in the driver's files and the queue. A replaced label's
// page size leaves the queue last, and the settings file's and the queue's
// defaults that named it move to the new identifier.
ChangeResult AddLabelWhole(const LabelRequest& request, const LabelGeometry& geometry,
                           const CustomTapeRecord& record, const LabelLookup& stored);

// Removes the label from the queue and then from the driver's files; when
// a file fails, the files come back as they were.
ChangeResult DeleteLabelWhole(const LabelRequest& request);

#endif
