#include "save_settings.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "file_replace.h"
#include "rc_file.h"

NvStatus SaveWithBackup(const char* pszRcPath) {
  std::string backup = std::string(pszRcPath) + ".old";
  if (std::rename(pszRcPath, backup.c_str()) != 0) {
    return NvStatus::Error(kErrOpenFile, backup, errno);
  }
  NvStatus saved = SaveRcFile(pszRcPath);
  if (!saved.ok()) {
    // The new file never took the name, or its name is not yet on disk:
    // put the old one back, on disk too.
    if (std::rename(backup.c_str(), pszRcPath) != 0) {
      saved.AddNote(backup, errno);
    } else if (SyncDirectoryOf(pszRcPath) != 0) {
      saved.AddNote(pszRcPath, errno);
    }
    return saved;
  }
  NvStatus done = NvStatus::Ok();
  if (std::remove(backup.c_str()) != 0) done.AddNote(backup, errno);
  return done;
}
