/*
 * Carries a set of files from old to new contents as one change. The calls go Prepare,
 * KeptForJournal, Apply, and then Discard when the change stands or PutBack when it does not; all
 * of them work on the list that Prepare builds.
 */
#include "change_files.h"

Status ChangeFiles::Prepare(const std::vector<PlannedFile>& files) {
  files_.clear();
  for (const PlannedFile& planned : files) {
    if (!planned.changes()) continue;
    auto file = std::make_unique<File>();
    Status status = file->replacement.Begin(planned.path);
    if (status.ok()) {
      const std::string& text = planned.current();
      file->replacement.Write(text.data(), text.size());
      status = file->replacement.Finish();
    }
    if (status.ok()) status = file->backup.Keep(planned.path);
    if (!status.ok()) {
      // Dropping the list destroys the replacements and backups made for the earlier files too.
      files_.clear();
      return status;
    }
    files_.push_back(std::move(file));
  }
  return Status::Ok();
}

std::vector<ChangeJournal::KeptFile> ChangeFiles::KeptForJournal() {
  std::vector<ChangeJournal::KeptFile> kept;
  for (const auto& file : files_) {
    file->backup.OutliveRun();
    kept.push_back({file->backup.path(), file->backup.backup_path()});
  }
  return kept;
}

Status ChangeFiles::Apply() {
  for (const auto& file : files_) {
    Status status = file->replacement.Commit();
    if (!status.ok()) return status;
  }
  return Status::Ok();
}

Status ChangeFiles::PutBack() {
  Status first;
  for (const auto& file : files_) {
    // Files that Apply never reached are handled as well: their pending replacement is dropped
    // before the old contents are restored.
    file->replacement.Abort();
    Status restored = file->backup.Restore();
    if (first.ok() && !restored.ok()) first = restored;
  }
  return first;
}

void ChangeFiles::Discard() {
  for (const auto& file : files_) file->backup.Discard();
  files_.clear();
}
