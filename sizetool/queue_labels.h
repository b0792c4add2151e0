// The driver's labels against a print queue: "--list" shows each label and
// whether the queue has it; "--sync" makes the queue's custom page sizes
// exactly the driver's labels. The queue is asked and changed by the
// spooler-side program, which gets the labels on its standard input.
#ifndef QUEUE_LABELS_H
#define QUEUE_LABELS_H

#include <string>

#include "model_lock.h"

// Prints a header line and one line per label, in the function file's
// order: name, identifier, width, length, top, bottom, left and right
// margin (mm), media type and yes/no/- for the queue. Tab-separated, or in
// aligned columns on a terminal. Reads the driver's files under the model's
// lock, shared with other readers, so that it never sees half an addition;
// the queue is asked after. A change a stopped run left pending is said in
// one line and left for the next change. Returns the exit status.
int ListLabels(const char* program, const std::string& model, const std::string& queue,
               ModelLock& lock);

// Brings the queue in step, holding the model's lock in lock; the
// spooler side prints a line per change. Entries of the identifier's shape
// that another installed model's function file knows stay in the queue:
// models that share a queue keep each other's labels. Returns the exit
// status.
int SyncQueue(const char* program, const std::string& model, const std::string& queue,
              ModelLock& lock);

#endif
