#include "install_paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <sys/auxv.h>
#include <sys/stat.h>

#include "install_root.h"

// The kernel sets AT_SECURE at exec, so the answer still holds after the program changes its user
// ids.
bool RunsWithRaisedPrivileges() { return getauxval(AT_SECURE) != 0; }

namespace {

// The root as text: the override or the build's.
const char* RootText() {
  // Like the printing system's own relocation variables, the override is
  // not honoured for a program running with raised privileges.
  if (!RunsWithRaisedPrivileges()) {
    const char* root = std::getenv("NV_TAVRIX_ROOT");
    if (root != nullptr && root[0] != '\0') return root;
  }
  return kDefaultInstallRoot;
}

}  // namespace

std::string InstallRoot() { return RootText(); }

namespace {

// "<root>/<model>/inf" followed by the parts, made at once.
std::string InModelInf(const std::string& model, std::initializer_list<std::string_view> parts) {
  const char* root = RootText();
  const size_t root_length = std::strlen(root);
  size_t size = root_length + model.size() + 5;
  for (const std::string_view part : parts) size += part.size();
  std::string path;
  path.reserve(size);
  path.append(root, root_length).append("/").append(model).append("/inf");
  for (const std::string_view part : parts) path.append(part);
  return path;
}

}  // namespace

std::string ModelInfDir(const std::string& model) { return InModelInf(model, {}); }

std::string ModelLockPath(const std::string& model) {
  return InModelInf(model, {"/.nvlabelkit.lock"});
}

std::string FunctionFilePath(const std::string& model) {
  return InModelInf(model, {"/nv", model, "func"});
}

std::string SettingsFilePath(const std::string& model) {
  return InModelInf(model, {"/nv", model, "rc"});
}

std::string PaperInfoFilePath(const std::string& model) {
  return InModelInf(model, {"/paperinf", model, "pt1"});
}

std::string ImagingAreaFilePath(const std::string& model) {
  return InModelInf(model, {"/ImagingArea"});
}

std::string PaperDimensionFilePath(const std::string& model) {
  return InModelInf(model, {"/PaperDimension"});
}

std::string CustomTapeFilePath(const std::string& model, const std::string& label) {
  return InModelInf(model, {"/customtape/", label, ".bin"});
}

bool IsRecordName(const std::string& label) {
  // Only whole names "." and ".." are refused; "a..b" passes, as without a slash it stays one path
  // component.
  return !label.empty() && label != "." && label != ".." &&
         label.find('/') == std::string::npos;
}

std::string SiblingToolPath(const std::string& model) {
  return InstallRoot() + "/" + model + "/lpd/nvsizetoolcups";
}

std::string QueueLockDirectory() {
  if (!RunsWithRaisedPrivileges()) {
    const char* dir = std::getenv("NV_QUEUE_LOCK_DIR");
    if (dir != nullptr && dir[0] != '\0') return dir;
  }
  return "/run/lock/nvlabelkit";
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
