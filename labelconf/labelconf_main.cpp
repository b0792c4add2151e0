#include "labelconf_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "apply_commands.h"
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
#include "standard_output.h"
#include "text_copy.h"
#include "usage.h"

namespace {

// A -rcfile path must leave room for ".old" in a 1024-character buffer.
constexpr size_t kMaxRcPathLength = 1020;

// Reads the model's function file, after taking the model's lock, which
// the run holds to its end so that runs on one model never interleave. A
// listing only reads: it shares the lock with other listings, and goes
// without it where the directory may not be opened.
Status ReadFunctionFile(const char* pszModel, bool bListing, ModelLock& lock) {
  std::string funcPath = FunctionFilePath(pszModel);
  std::string infDir = ModelInfDir(pszModel);
  const Status locked = lock.Acquire(infDir, bListing ? kLockShared : kLockExclusive);
  const int lockError = locked.system_error();
  if (!locked.ok() && lockError != ENOENT && lockError != ENOTDIR &&
      !(bListing && lockError == EACCES)) {
    return FileError(infDir, lockError);
  }
  FILE* fp = std::fopen(funcPath.c_str(), "r");
  if (fp == nullptr) return FileError(funcPath, errno);
  const int readError = LoadFuncFile(fp, funcPath.c_str());
  std::fclose(fp);
  if (readError != 0) return FileError(funcPath, readError);
  return Status::Ok();
}

// The settings file: the model's own, or the last -rcfile value.
Status ChooseSettingsPath(int argc, char** argv, const char* pszModel, std::string& path) {
  path = SettingsFilePath(pszModel);
  for (int p = 3; p + 1 < argc; p += 2) {
    if (std::strcmp(argv[p], "-rcfile") != 0) continue;
    if (std::strlen(argv[p + 1]) > kMaxRcPathLength) {
      return PairError(kErrInvalidOption, argv[p], argv[p + 1]);
    }
    path = argv[p + 1];
  }
  return Status::Ok();
}

// A program running with raised privileges writes only the model's own
// settings file: its caller must not choose another file to be replaced.
Status RefuseRcfileWhenPrivileged(int argc, char** argv) {
  if (!RunsWithRaisedPrivileges()) return Status::Ok();
  for (int p = 3; p + 1 < argc; p += 2) {
    if (std::strcmp(argv[p], "-rcfile") == 0) {
      return PairError(kErrInvalidOption, argv[p], argv[p + 1]);
    }
  }
  return Status::Ok();
}

// One run, from the command line to the rewritten settings file or the
// listing; holds the model's lock in lock from the function file on.
Status RunSettingsTool(int argc, char** argv, ModelLock& lock) {
  NvPrint("nvlabelconf", "main");
  // A caller may start the program without even a name.
  const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  // Answered under any name: they read no file.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    NvCaption(program, stdout, nullptr, nullptr, 1);
    return Status::Ok();
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("nvlabelconf %s\n", kNvKitVersion);
    return Status::Ok();
  }
  const char* model = FindModelByProgramName(program, Tool::kLabelConf);
  if (model == nullptr) {
    std::printf("%s is invalid.\n\n", program);
    return Status::Failed(kErrModelUnsupported, program);
  }
  if (argc == 1) {
    NvCaption(program, stdout, nullptr, nullptr, 1);
    return Status::Ok();
  }
  if (argc == 2) return Status::Failed(kErrInvalidOption);

  NvPrint("nvlabelconf", "GetPrinterName");
  if (std::strcmp(argv[1], "-P") != 0) return PairError(kErrInvalidOption, argv[1], argv[2]);
  CopyCut(g_rcInfo.szPrinterName, sizeof g_rcInfo.szPrinterName, model);

  Status status = RefuseRcfileWhenPrivileged(argc, argv);
  if (!status.ok()) return status;
  status = ReadFunctionFile(model, argc == 3, lock);
  if (!status.ok()) return status;

  std::string rcPath;
  status = ChooseSettingsPath(argc, argv, model, rcPath);
  if (!status.ok()) return status;
  status = LoadRcFile(rcPath.c_str(), &g_rcInfo);
  if (!status.ok()) return status;
  ReconcileMediaSize();

  if (argc == 3) {
    NvCaption(program, stdout, argv[2], &g_rcInfo, 0);
    return Status::Ok();
  }
  if (argc == 4 || argc % 2 == 0) return Status::Failed(kErrInvalidOption);

  status = ApplyCommandParameters(argc, argv);
  if (!status.ok()) return status;
  return SaveWithBackup(rcPath.c_str());
}

}  // namespace

int NvLabelConfMain(int argc, char** argv) {
  ModelLock lock;
  int exitStatus = ReportStatus(RunSettingsTool(argc, argv, lock));
  // A listing that never reached its reader is no success. It is written
  // out while the lock still keeps the files as the listing shows them.
  if (const char* reason = FinishStandardOutput()) {
    std::fprintf(stderr, "Error: cannot write to standard output: %s\n", reason);
    if (exitStatus == 0) exitStatus = 1;
  }
  return exitStatus;
}
