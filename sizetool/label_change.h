// A label change as one transaction. Read top to bottom, its steps are:
// plan (every file read once, every new content worked out), check (the
// geometry, the queue), journal (the way back on disk before anything
// changes), apply (the driver's files), hand to the queue (one request),
// commit (the journal goes), report. A failure before the journal changes
// nothing; one after it puts everything back; a run stopped in between
// leaves the journal, and the next run that locks the model takes the
// change back.
#ifndef LABEL_CHANGE_H
#define LABEL_CHANGE_H

#include "model_lock.h"
#include "paper_options.h"

// Adds or deletes the label of a complete command, holding the model's
// lock in lock. Returns the exit status.
int ChangeLabel(const char* program, const char* model, PaperCommand& command, ModelLock& lock);

#endif
