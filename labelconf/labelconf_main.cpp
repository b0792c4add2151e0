#include "labelconf_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "apply_commands.h"
#include "command_pair.h"
#include "debug_tool.h"
#include "func_file.h"
#include "install_paths.h"
#include "kit_version.h"
#include "model_lock.h"
#include "models.h"
#include "nv_error.h"
#include "param_table.h"
#include "rc_file.h"
#include "save_settings.h"
#include "text_copy.h"
#include "usage.h"

namespace {

// A -rcfile path must leave room for ".old" in a 1024-character buffer.
constexpr size_t kMaxRcPathLength = 1020;

// Reads the model's function file, holding the model's lock from here to
// the end of the run so that runs on one model never interleave. A listing
// only reads: it shares the lock with other listings, and goes without it
// where the directory may not be opened.
int ReadFunctionFile(const char* pszModel, bool bListing) {
  std::string funcPath = FunctionFilePath(pszModel);
  std::string infDir = ModelInfDir(pszModel);
  if (LockModelDirectory(infDir, bListing ? kLockShared : kLockExclusive) < 0 &&
      errno != ENOENT && errno != ENOTDIR && !(bListing && errno == EACCES)) {
    return NvError(kErrOpenFile, infDir.c_str());
  }
  FILE* fp = std::fopen(funcPath.c_str(), "r");
  if (fp == nullptr) return NvError(kErrOpenFile, funcPath.c_str());
  int result = LoadFuncFile(fp, funcPath.c_str());
  std::fclose(fp);
  return result == 0 ? 0 : NvError(kErrOpenFile, funcPath.c_str());
}

// The settings file: the model's own, or the last -rcfile value.
int ChooseSettingsPath(int argc, char** argv, const char* pszModel, std::string& path) {
  path = SettingsFilePath(pszModel);
  for (int p = 3; p + 1 < argc; p += 2) {
    if (std::strcmp(argv[p], "-rcfile") != 0) continue;
    if (std::strlen(argv[p + 1]) > kMaxRcPathLength) {
      return NvErrorPair(kErrInvalidOption, argv[p], argv[p + 1]);
    }
    path = argv[p + 1];
  }
  return 0;
}

// A program running with raised privileges writes only the model's own
// settings file: its caller must not choose another file to be replaced.
int RefuseRcfileWhenPrivileged(int argc, char** argv) {
  if (!RunsWithRaisedPrivileges()) return 0;
  for (int p = 3; p + 1 < argc; p += 2) {
    if (std::strcmp(argv[p], "-rcfile") == 0) {
      return NvErrorPair(kErrInvalidOption, argv[p], argv[p + 1]);
    }
  }
  return 0;
}

}  // namespace

int NvLabelConfMain(int argc, char** argv) {
  NvPrint("nvlabelconf", "main");
  // A caller may start the program without even a name.
  const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  // Answered under any name: they read no file.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    return NvCaption(program, stdout, nullptr, nullptr, 1);
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("nvlabelconf %s\n", kNvKitVersion);
    return 0;
  }
  const char* model = FindModelByProgramName(program, Tool::kLabelConf);
  if (model == nullptr) {
    std::printf("%s is invalid.\n\n", program);
    return NvError(kErrModelUnsupported, program);
  }
  if (argc == 1) return NvCaption(program, stdout, nullptr, nullptr, 1);
  if (argc == 2) return NvError(kErrInvalidOption, nullptr);

  NvPrint("nvlabelconf", "GetPrinterName");
  if (std::strcmp(argv[1], "-P") != 0) return NvErrorPair(kErrInvalidOption, argv[1], argv[2]);
  CopyCut(g_rcInfo.szPrinterName, sizeof g_rcInfo.szPrinterName, model);

  int result = RefuseRcfileWhenPrivileged(argc, argv);
  if (result != 0) return result;
  result = ReadFunctionFile(model, argc == 3);
  if (result != 0) return result;

  std::string rcPath;
  result = ChooseSettingsPath(argc, argv, model, rcPath);
  if (result != 0) return result;
  result = LoadRcFile(rcPath.c_str(), &g_rcInfo);
  if (result != 0) return result;
  ReconcileMediaSize();

  if (argc == 3) return NvCaption(program, stdout, argv[2], &g_rcInfo, 0);
  if (argc == 4 || argc % 2 == 0) return NvError(kErrInvalidOption, nullptr);

  result = ApplyCommandParameters(argc, argv);
  if (result != 0) return result;
  return SaveWithBackup(rcPath.c_str());
}
