// The files of a label change on their way from old to new contents: the
// new contents written and synced beside each file, the old ones kept
// under a second name, then every file given its new contents, and, when
// the change cannot stand, the old ones put back.
//
// The new names need not be on disk before the change stands: until the
// journal goes, a crash takes the change back to the second names. So
// their directories are synced while the queue takes its part.
#ifndef CHANGE_FILES_H
#define CHANGE_FILES_H

#include <memory>
#include <string>
#include <vector>

#include "change_journal.h"
#include "file_replace.h"
#include "label_plan.h"
#include "status.h"

class ChangeFiles {
 public:
  // Writes the new contents of every file the plan changes beside it, and
  // keeps the old under a second name, on disk: the directories of the
  // second names are synced, but for journal_dir, which the journal's own
  // commit syncs. Nothing has changed yet after it, and on a failure
  // nothing is left.
  Status Prepare(const std::vector<PlannedFile>& files, const std::string& journal_dir);
  // The files and second names, for the journal; from now on they outlive
  // a run that a signal ends.
  std::vector<ChangeJournal::KeptFile> KeptForJournal();
  // Gives every file its new contents. Stops at the first failure.
  Status Apply();
  // Puts what Apply did on disk, as the change needs before it stands:
  // each directory renamed into synced once (a failed sync names the last
  // file renamed into it).
  Status Sync();
  // Puts every file's old contents back; goes on past a failure and
  // returns the first.
  Status PutBack();
  // The change stands: the second names go.
  void Discard();

 private:
  struct File {
    FileReplacement replacement;
    FileBackup backup;
  };
  std::vector<std::unique_ptr<File>> files_;
  std::vector<std::string> renamed_;
};

#endif
