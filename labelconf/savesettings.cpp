#include "savesettings.h"

#include <cstdio>
#include <string>

#include "nverror.h"
#include "rcfile.h"

int SaveWithBackup(const char* pszRcPath) {
  std::string backup = std::string(pszRcPath) + ".old";
  if (std::rename(pszRcPath, backup.c_str()) != 0) return NvError(kErrOpenFile, backup.c_str());
  if (SaveRcFile(pszRcPath) != 0) {
    // The new file never took the name: put the old one back.
    if (std::rename(backup.c_str(), pszRcPath) != 0) {
      std::perror(backup.c_str());
    }
    return kErrOpenFile;
  }
  if (std::remove(backup.c_str()) != 0) std::perror(backup.c_str());
  return 0;
}
