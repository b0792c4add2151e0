// The journal of a change in progress on one model: a small file in the
// model's inf/ that says, before the first data file is touched, what the
// change is and how to take it back. It is written and synced before the
// change begins and removed once everything stands, so a journal that is
// there tells the next run holding the model's lock that a run was stopped
// half way, and gives it what it needs to put things back as they were.
#ifndef CHANGE_JOURNAL_H
#define CHANGE_JOURNAL_H

#include <string>
#include <utility>
#include <vector>

#include "status.h"

// The journal's name in the model's inf/.
inline constexpr char kJournalName[] = ".nvlabelkit-journal";

struct ChangeJournal {
  std::string operation;  // "add", "replace", "delete" or "settings"
  std::string label;      // the label's name; empty for a settings change
  std::string old_id;     // the label's identifier before the change
  std::string new_id;     // its identifier after it
  std::string queue;      // the print queue the change reaches, if any
  std::string server;     // CUPS_SERVER as the run had it; empty when unset

  // A file the change rewrites and the second name its old contents are
  // kept under; an empty second name: the file was not there before.
  struct KeptFile {
    std::string path;
    std::string backup;
  };
  std::vector<KeptFile> files;

  // The queue's way back: the spooler-side program's arguments, the
  // variables set for it and its standard input. No arguments: the queue
  // has nothing to take back.
  std::vector<std::string> undo_args;
  std::vector<std::pair<std::string, std::string>> undo_env;
  std::string undo_input;

  // Whether path is one of the backups the journal names.
  bool NamesBackup(const std::string& path) const;
};

std::string JournalPath(const std::string& inf_dir);

// The journal's text and back; Parse is false for a text that is no
// journal of this form.
std::string JournalText(const ChangeJournal& journal);
bool ParseJournal(const std::string& text, ChangeJournal& journal);

// Writes the journal beside the data files, synced, name included: once it
// returns, a crash leaves the journal for the next run.
Status WriteJournal(const std::string& inf_dir, const ChangeJournal& journal);

// Reads the journal; present is false when there is none.
Status ReadJournal(const std::string& inf_dir, ChangeJournal& journal, bool& present);

// Removes the journal and syncs the directory: the change stands.
Status RemoveJournal(const std::string& inf_dir);

#endif
