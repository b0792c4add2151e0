/*
 * Keeps one FileBackup per path, in list order, and has each put its own file back on Restore.
 * Restore leaves the list filled; Discard or the next Keep empties it.
 */
#include "driver_files_backup.h"

#include "install_paths.h"

Status DriverFilesBackup::Keep(const std::string& model, const std::vector<std::string>& further) {
  Discard();
  std::vector<std::string> paths = {FunctionFilePath(model), PaperInfoFilePath(model),
                                    SettingsFilePath(model), ImagingAreaFilePath(model),
                                    PaperDimensionFilePath(model)};
  paths.insert(paths.end(), further.begin(), further.end());
  for (const std::string& path : paths) {
    files_.push_back(std::make_unique<FileBackup>());
    Status kept = files_.back()->Keep(path);
    if (!kept.ok()) {
      // Drops the backups already made too, so a Restore after a failed Keep touches no file.
      Discard();
      return kept;
    }
  }
  return Status::Ok();
}

Status DriverFilesBackup::Restore() {
  Status first;
  for (const auto& file : files_) {
    Status restored = file->Restore();
    if (first.ok() && !restored.ok()) first = restored;
  }
  return first;
}

void DriverFilesBackup::Discard() { files_.clear(); }
