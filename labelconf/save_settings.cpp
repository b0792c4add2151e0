#include "save_settings.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "file_replace.h"
#include "rc_file.h"

Status SaveWithBackup(const char* pszRcPath, const Settings& settings) {
  std::string backup = std::string(pszRcPath) + ".old";
  if (std::rename(pszRcPath, backup.c_str()) != 0) return FileError(backup, errno);
  Status saved = SaveSettingsFile(pszRcPath, settings.record(), settings.tapes());
  if (!saved.ok()) {
    // The new file never took the name, or its name is not yet on disk:
    // put the old one back, on disk too.
    if (std::rename(backup.c_str(), pszRcPath) != 0) {
      saved.AddNote(backup, errno);
    } else if (const Status synced = SyncDirectoryOf(pszRcPath); !synced.ok()) {
      saved.AddNote(pszRcPath, synced.system_error());
    }
    return saved;
  }
  Status done = Status::Ok();
  if (std::remove(backup.c_str()) != 0) done.AddNote(backup, errno);
  return done;
}
