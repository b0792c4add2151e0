#include "save_settings.h"

#include <cstdio>
#include <string>

#include "file_replace.h"
#include "nv_error.h"
#include "rc_file.h"

int SaveWithBackup(const char* pszRcPath) {
  std::string backup = std::string(pszRcPath) + ".old";
  if (std::rename(pszRcPath, backup.c_str()) != 0) return NvError(kErrOpenFile, backup.c_str());
  if (SaveRcFile(pszRcPath) != 0) {
    // The new file never took the name, or its name is not yet on disk:
    // put the old one back, on disk too.
    if (std::rename(backup.c_str(), pszRcPath) != 0) {
      std::perror(backup.c_str());
    } else if (SyncDirectoryOf(pszRcPath) != 0) {
      std::perror(pszRcPath);
    }
    return kErrOpenFile;
  }
  if (std::remove(backup.c_str()) != 0) std::perror(backup.c_str());
  return 0;
}
