// A change that a stopped run left half done, found by its journal and
// taken back by the next run that holds the model's exclusive lock: every
// file the journal names gets its old contents back, the queue is put back
// for the labels it names, and the journal goes.
#ifndef UNFINISHED_CHANGE_H
#define UNFINISHED_CHANGE_H

#include <string>

#include "change_journal.h"
#include "status.h"

// Puts one kept file back: its second name renamed over it, or, for a file
// that was not there, removed. A second name that is no longer there was
// put back by an earlier attempt, and a file never replaced just loses its
// second name. The directory is not synced.
Status PutBack(const ChangeJournal::KeptFile& file);

// Takes back the model's unfinished change, if there is one; journal then
// holds what it was and took_back is true. A failure of the queue's way
// back leaves the journal (the files are back already) for the next run.
// Only a run that holds the model's exclusive lock may call it.
Status TakeBackUnfinishedChange(const std::string& model, ChangeJournal& journal,
                                bool& took_back);

// The one line a run prints when it took one back; "<program>: took back an
// unfinished change of 'Tag' (the run was stopped)".
void SayTookBack(const char* program, const ChangeJournal& journal);

// For a run that only reads: one line when a change is pending, taken back
// by the next run that changes something.
void SayPending(const char* program, const std::string& model);

// Runs of either tool that change a model's files start with this: under
// the exclusive lock, the unfinished change taken back (and said), then
// the leftovers of killed runs removed. A failure is printed by the caller.
Status PrepareModelForChange(const char* program, const std::string& model);

#endif
