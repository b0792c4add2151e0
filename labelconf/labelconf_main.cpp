#include "labelconf_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "apply_commands.h"
#include "change_journal.h"
#include "completion_values.h"
#include "debug_tool.h"
#include "file_read.h"
#include "file_replace.h"
#include "func_file.h"
#include "install_paths.h"
#include "kit_version.h"
#include "model_lock.h"
#include "models.h"
#include "nv_error.h"
#include "rc_file.h"
#include "save_settings.h"
#include "settings.h"
#include "settings_command.h"
#include "stored_settings.h"
#include "standard_output.h"
#include "text_copy.h"
#include "unfinished_change.h"
#include "usage.h"

namespace {

// The status of a run that gave up waiting for the model's lock.
constexpr int kStatusLockTimedOut = 255;

// Reads the model's function file into the settings, after taking the
// model's lock, which the run holds to its end so that runs on one model
// never interleave. A listing only reads: it shares the lock with other
// listings, and goes without it where the lock file may not be opened or
// made (another user's run, a tree mounted read-only: no change can be
// under way where none can be made).
Status ReadFunctionFile(const char* program, const char* pszModel, bool bListing,
                        ModelLock& lock, Settings& settings) {
  std::string funcPath = FunctionFilePath(pszModel);
  std::string infDir = ModelInfDir(pszModel);
  const std::string lockPath = ModelLockPath(pszModel);
  const Status locked = lock.Acquire(lockPath, bListing ? kLockShared : kLockExclusive);
  const int lockError = locked.system_error();
  // A wait given up on is no file that cannot be opened: it says what holds
  // the lock, and ends the run as the paper size tool's failures do.
  if (lockError == ETIMEDOUT) {
    const char* slash = std::strrchr(program, '/');
    return Status::Failed(kStatusLockTimedOut)
        .WithNote(Printable(slash != nullptr ? slash + 1 : program) + ": " + locked.text());
  }
  if (!locked.ok() && lockError != ENOENT && lockError != ENOTDIR &&
      !(bListing && (lockError == EACCES || lockError == EROFS))) {
    return FileError(lockPath, lockError);
  }
  // A change a stopped run left half done: a listing says so and leaves
  // it; a change takes it back before it reads anything.
  if (bListing) {
    SayPending(program, pszModel);
  } else if (lock.held()) {
    const Status prepared = PrepareModelForChange(program, pszModel);
    if (!prepared.ok()) {
      const char* slash = std::strrchr(program, '/');
      std::fprintf(stderr, "%s: an unfinished change could not be taken back: %s\n",
                   Printable(slash != nullptr ? slash + 1 : program).c_str(),
                   DescribeFailure(prepared).c_str());
      return FileError(JournalPath(infDir), prepared.system_error() != 0 ? prepared.system_error()
                                                                        : EIO);
    }
  }
  std::string text;
  const Status read = ReadDataFile(funcPath, text);
  if (!read.ok()) return FileError(funcPath, read.system_error());
  ApplyFunctionFile(text, settings.record(), settings.tapes());
  return Status::Ok();
}

// The tool works under a model's name: which ones this installation has,
// by the models whose directory is there.
std::string InstalledNames() {
  std::string names;
  for (const ModelEntry& entry : ModelsOf(Tool::kLabelConf)) {
    struct stat st;
    if (stat(ModelInfDir(entry.name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    names += (names.empty() ? "" : ", ") + std::string("nvlabelconf_") + entry.name;
  }
  if (names.empty()) return "No printer model is installed under " + InstallRoot();
  return "The tool runs under a model's name: " + names;
}

Status PairError(NvErrorCode code, const OptionPair& pair) {
  return PairError(code, pair.option, pair.value);
}

// One run, from the command line to the rewritten settings file or the
// listing; holds the model's lock in lock from the function file on.
Status RunSettingsTool(const SettingsCommand& command, ModelLock& lock) {
  NvPrint("nvlabelconf", "main");
  const char* program = command.program;
  // Answered under any name: they read no file.
  if (command.form == SettingsCommand::kHelp) {
    PrintUsageHeader(program, stdout, nullptr);
    return Status::Ok();
  }
  if (command.form == SettingsCommand::kVersion) {
    std::printf("nvlabelconf %s\n", kNvKitVersion);
    return Status::Ok();
  }
  const char* model = FindModelByProgramName(program, Tool::kLabelConf);
  // For a program: the values alone on standard output, or nothing.
  if (command.form == SettingsCommand::kComplete) {
    if (model == nullptr) return Status::Failed(kErrModelUnsupported, program);
    return PrintOptionValues(model, command.complete, stdout);
  }
  if (model == nullptr) {
    std::printf("%s is invalid.\n\n", program);
    return Status::Failed(kErrModelUnsupported, program).WithNote(InstalledNames());
  }
  if (command.form == SettingsCommand::kHeader) {
    PrintUsageHeader(program, stdout, nullptr);
    return Status::Ok();
  }
  if (!command.printer) return Status::Failed(kErrInvalidOption);

  NvPrint("nvlabelconf", "GetPrinterName");
  if (!command.printer_named) return PairError(kErrInvalidOption, command.printer);
  Settings settings;
  CopyCut(settings.record().szPrinterName, sizeof settings.record().szPrinterName, model);

  // A program running with raised privileges writes only the model's own
  // settings file: its caller must not choose another file to be replaced.
  if (command.first_rcfile && RunsWithRaisedPrivileges()) {
    return PairError(kErrInvalidOption, command.first_rcfile);
  }
  // Said first, in a line of its own; the failure to open the function
  // file follows as always.
  const Status installed = CheckDriverData(model);
  if (!installed.ok()) std::fprintf(stderr, "%s: %s\n", program, installed.text().c_str());
  // A listing and --show only read.
  const bool listing =
      command.form == SettingsCommand::kListing || command.form == SettingsCommand::kShow;
  Status status = ReadFunctionFile(program, model, listing, lock, settings);
  if (!status.ok()) return status;

  if (command.long_rcfile) return PairError(kErrInvalidOption, command.long_rcfile);
  const std::string rcPath = command.rcfile != nullptr ? command.rcfile : SettingsFilePath(model);
  status = LoadRcFile(rcPath.c_str(), &settings.record());
  if (!status.ok()) return status;
  ReconcileMediaSize(settings);

  if (command.form == SettingsCommand::kListing) {
    PrintSettingsListing(program, stdout, command.printer.value, settings.record(),
                         settings.tapes());
    return Status::Ok();
  }
  if (command.form == SettingsCommand::kShow) {
    PrintStoredSettings(stdout, settings);
    return Status::Ok();
  }
  if (command.form == SettingsCommand::kInvalid) return Status::Failed(kErrInvalidOption);

  status = ApplyCommandParameters(settings, command.settings);
  if (!status.ok()) return status;
  return SaveWithBackup(rcPath.c_str(), settings, ModelInfDir(model));
}

}  // namespace

int NvLabelConfMain(int argc, char** argv) {
  ModelLock lock;
  int exitStatus = ReportStatus(RunSettingsTool(ReadSettingsCommand(argc, argv), lock));
  // A listing that never reached its reader is no success. It is written
  // out while the lock still keeps the files as the listing shows them.
  if (const char* reason = FinishStandardOutput()) {
    std::fprintf(stderr, "Error: cannot write to standard output: %s\n", reason);
    if (exitStatus == 0) exitStatus = 1;
  }
  return exitStatus;
}
