/*
 * Carries a set of file rewrites through in stages that can be undone. Prepare builds a
 * replacement and a backup for each changing file in files_, KeptForJournal hands their names to
 * the journal, Apply renames and notes each success in renamed_, and Sync flushes the directories
 * of those. The change then ends in either PutBack or Discard, and both work from files_, so that
 * list must stay whole until then.
 */
#include "change_files.h"

#include <algorithm>
#include <utility>

namespace {

// Syncs once each directory that holds one of paths, but skipped; a failure
// names the last of paths in that directory.
Status SyncDirectories(const std::vector<std::string>& paths, const std::string& skipped) {
  std::vector<std::pair<std::string, std::string>> dirs;  // directory, its last path
  for (const std::string& path : paths) {
    const std::string dir = DirectoryOf(path);
    if (dir == skipped) continue;
    auto known = std::find_if(dirs.begin(), dirs.end(),
                              [&dir](const auto& entry) { return entry.first == dir; });
    // A later path replaces the earlier one: a/x, b/y, a/z leave a with a/z and b with b/y, so two
    // syncs.
    if (known == dirs.end()) {
      dirs.emplace_back(dir, path);
    } else {
      known->second = path;
    }
  }
  for (const auto& [dir, last] : dirs) {
    const Status synced = SyncDirectoryOf(last);
    if (!synced.ok()) {
      return Status::SystemError(Status::Operation::kAccessFile, last, synced.system_error());
    }
  }
  return Status::Ok();
}

}  // namespace

Status ChangeFiles::Prepare(const std::vector<PlannedFile>& files, const std::string& journal_dir) {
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
      // Drops the pairs made so far; the one that failed is still held only by the local pointer
      // and goes on return.
      files_.clear();
      return status;
    }
    files_.push_back(std::move(file));
  }
  // A second name must be on disk before the journal that names it.
  std::vector<std::string> kept;
  for (const auto& file : files_) {
    if (!file->backup.backup_path().empty()) kept.push_back(file->backup.backup_path());
  }
  const Status synced = SyncDirectories(kept, journal_dir);
  if (!synced.ok()) files_.clear();
  return synced;
}

// May run twice in one change, as ChangeLabel writes the journal again when the queue's answer
// calls for another way back.
std::vector<ChangeJournal::KeptFile> ChangeFiles::KeptForJournal() {
  std::vector<ChangeJournal::KeptFile> kept;
  for (const auto& file : files_) {
    file->backup.OutliveRun();
    kept.push_back({file->backup.path(), file->backup.backup_path()});
  }
  return kept;
}

Status ChangeFiles::Apply() {
  renamed_.clear();
  for (const auto& file : files_) {
    Status status = file->replacement.Rename();
    if (!status.ok()) return status;
    renamed_.push_back(file->backup.path());
  }
  return Status::Ok();
}

Status ChangeFiles::Sync() {
  // Until their directories are synced, a crash could take the new names
  // back.
  return SyncDirectories(renamed_, "");
}

// Goes over every prepared file, even those Apply never reached, whose pending replacement Abort
// drops. With files_ empty, as after a failed Prepare, it does nothing and returns ok.
Status ChangeFiles::PutBack() {
  Status first;
  for (const auto& file : files_) {
    file->replacement.Abort();
    Status restored = file->backup.Restore();
    if (first.ok() && !restored.ok()) first = restored;
  }
  return first;
}

// Belongs after the journal's removal: until then the way back still needs the second names.
void ChangeFiles::Discard() {
  for (const auto& file : files_) file->backup.Discard();
  files_.clear();
  renamed_.clear();
}
