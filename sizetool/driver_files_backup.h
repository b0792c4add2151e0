// The old contents of every file a change of a label rewrites, kept while
// the change is under way so that a failed change can be taken back whole.
#ifndef DRIVER_FILES_BACKUP_H
#define DRIVER_FILES_BACKUP_H

#include <memory>
#include <string>
#include <vector>

#include "file_replace.h"
#include "status.h"

class DriverFilesBackup {
 public:
  // Keeps the model's function, paper information, settings, imaging-area
  // and paper-dimension files, and the files at the further paths. On a
  // failure nothing is kept.
  Status Keep(const std::string& model, const std::vector<std::string>& further = {});
  // Puts every kept file back as it was; goes on past a failure and
  // returns the first.
  Status Restore();
  // The change stands: the old contents go.
  void Discard();

 private:
  std::vector<std::unique_ptr<FileBackup>> files_;
};

#endif
