// What a label change says: one line on standard error for a failure (and
// one more when even the way back failed), and, for a person at a
// terminal, the keyword an added label got.
#ifndef CHANGE_REPORT_H
#define CHANGE_REPORT_H

#include <string>

#include "paper_options.h"
#include "status.h"

// "Cannot add label '<name>': <why>" (or delete).
void ReportFailure(const PaperCommand& command, const std::string& why);

// A change that failed and could not be taken back whole: what failed on
// the way back, and the command that brings the queue in step again.
void ReportWayBack(const char* program, const PaperCommand& command, const Status& way_back);

// "Added '<name>' as <id> (<w> x <l> mm) to queue <queue>", at a terminal.
void SayAdded(const PaperCommand& command, const std::string& id);

// "Removed '<name>' (<id>) from queue <queue>", at a terminal.
void SayRemoved(const PaperCommand& command, const std::string& id);

#endif
