#include "install_paths.h"

#include <cerrno>
#include <cstdlib>
#include <sys/auxv.h>
#include <sys/stat.h>

#include "install_root.h"

bool RunsWithRaisedPrivileges() { return getauxval(AT_SECURE) != 0; }

std::string InstallRoot() {
  // Like the printing system's own relocation variables, the override is
  // not honoured for a program running with raised privileges.
  if (!RunsWithRaisedPrivileges()) {
    const char* root = std::getenv("NV_TAVRIX_ROOT");
    if (root != nullptr && root[0] != '\0') return root;
  }
  return kDefaultInstallRoot;
}

std::string ModelInfDir(const std::string& model) {
  return InstallRoot() + "/" + model + "/inf";
}

std::string ModelLockPath(const std::string& model) {
  return ModelInfDir(model) + "/.nvlabelkit.lock";
}

std::string FunctionFilePath(const std::string& model) {
  return ModelInfDir(model) + "/nv" + model + "func";
}

std::string SettingsFilePath(const std::string& model) {
  return ModelInfDir(model) + "/nv" + model + "rc";
}

std::string PaperInfoFilePath(const std::string& model) {
  return ModelInfDir(model) + "/paperinf" + model + "pt1";
}

std::string ImagingAreaFilePath(const std::string& model) {
  return ModelInfDir(model) + "/ImagingArea";
}

std::string PaperDimensionFilePath(const std::string& model) {
  return ModelInfDir(model) + "/PaperDimension";
}

std::string CustomTapeFilePath(const std::string& model, const std::string& label) {
  return ModelInfDir(model) + "/customtape/" + label + ".bin";
}

bool IsRecordName(const std::string& label) {
  return !label.empty() && label != "." && label != ".." &&
         label.find('/') == std::string::npos;
}

std::string SiblingToolPath(const std::string& model) {
  return InstallRoot() + "/" + model + "/lpd/nvsizetoolcups";
}

Status CheckDriverData(const std::string& model) {
  struct stat info;
  for (const std::string& path : {ModelInfDir(model), FunctionFilePath(model)}) {
    if (stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
      return Status::NotFound(0, "the driver's data for " + model + " is not installed under " +
                                     InstallRoot());
    }
  }
  return Status::Ok();
}
