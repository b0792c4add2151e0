#include "unfinished_change.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "file_replace.h"
#include "install_paths.h"
#include "sibling_environment.h"
#include "sibling_tool.h"

namespace {

// The program's own name, as a message begins with it.
std::string ProgramName(const char* program) {
  const char* slash = std::strrchr(program, '/');
  return Printable(slash != nullptr ? slash + 1 : program);
}

}  // namespace

Status PutBack(const ChangeJournal::KeptFile& file) {
  if (file.backup.empty()) {
    // ENOENT counts as done: an earlier attempt may have removed the file before it stopped.
    if (unlink(file.path.c_str()) != 0 && errno != ENOENT) {
      return Status::SystemError(Status::Operation::kRemoveFile, file.path, errno);
    }
    return Status::Ok();
  }
  struct stat kept, now;
  if (lstat(file.backup.c_str(), &kept) != 0) {
    if (errno == ENOENT) return Status::Ok();
    return Status::SystemError(Status::Operation::kRenameFile, file.path, errno);
  }
  // Never replaced: both names are one file, and the second just goes.
  if (lstat(file.path.c_str(), &now) == 0 && now.st_dev == kept.st_dev &&
      now.st_ino == kept.st_ino) {
    // A rename between two names of one file succeeds and does nothing, so it would leave the
    // backup name behind; unlinking is what removes it.
    if (unlink(file.backup.c_str()) != 0 && errno != ENOENT) {
      return Status::SystemError(Status::Operation::kRemoveFile, file.backup, errno);
    }
    return Status::Ok();
  }
  if (std::rename(file.backup.c_str(), file.path.c_str()) != 0) {
    return Status::SystemError(Status::Operation::kRenameFile, file.path, errno);
  }
  return Status::Ok();
}

Status TakeBackUnfinishedChange(const std::string& model, ChangeJournal& journal,
                                bool& took_back) {
  took_back = false;
  const std::string inf = ModelInfDir(model);
  bool present = false;
  Status status = ReadJournal(inf, journal, present);
  if (!status.ok() || !present) return status;
  took_back = true;
  std::set<std::string> dirs;
  for (const ChangeJournal::KeptFile& file : journal.files) {
    status = PutBack(file);
    if (!status.ok()) return status;
    dirs.insert(DirectoryOf(file.path));
  }
  for (const std::string& dir : dirs) {
    status = SyncDirectoryOf(dir + "/.");
    if (!status.ok()) return status;
  }
  if (!journal.undo_args.empty()) {
    std::vector<std::pair<std::string, std::string>> env = journal.undo_env;
    // The server the stopped run changed, however this run is set up.
    if (!journal.server.empty()) env.push_back({"CUPS_SERVER", journal.server});
    std::string answer;
    status = RunSiblingTool(SiblingToolPath(model), journal.undo_args, env,
                            journal.undo_input + kRequestNowLine, answer);
    if (!status.ok()) return status;
  }
  return RemoveJournal(inf);
}

void SayTookBack(const char* program, const ChangeJournal& journal) {
  if (journal.label.empty()) {
    std::fprintf(stderr, "%s: took back an unfinished change of the settings (the run was stopped)\n",
                 ProgramName(program).c_str());
    return;
  }
  std::fprintf(stderr, "%s: took back an unfinished change of '%s' (the run was stopped)\n",
               ProgramName(program).c_str(), Printable(journal.label).c_str());
}

void SayPending(const char* program, const std::string& model) {
  ChangeJournal journal;
  bool present = false;
  const Status read = ReadJournal(ModelInfDir(model), journal, present);
  if (!present) return;
  // A journal that is there but cannot be read is still reported, as a change of unknown kind,
  // since its label cannot be relied on.
  const std::string what = !read.ok()              ? std::string("unknown kind")
                           : journal.label.empty() ? std::string("the settings")
                                                   : "'" + Printable(journal.label) + "'";
  std::fprintf(stderr,
               "%s: an unfinished change of %s is pending (a run was stopped); the next change "
               "takes it back\n",
               ProgramName(program).c_str(), what.c_str());
}

Status PrepareModelForChange(const char* program, const std::string& model) {
  ChangeJournal journal;
  bool took_back = false;
  Status status = TakeBackUnfinishedChange(model, journal, took_back);
  if (took_back && status.ok()) SayTookBack(program, journal);
  if (!status.ok()) return status;
  // No live run owns a temporary or backup here now, and the journal that
  // named backups is gone: what is left is litter.
  // So is the backup a settings save stopped before its journal was
  // written, or after it went, leaves: a second name of old contents.
  const std::string settings = SettingsFilePath(model);
  RemoveLeftoverTemporaries(ModelInfDir(model), settings.substr(settings.rfind('/') + 1) + ".old");
  RemoveLeftoverTemporaries(ModelInfDir(model) + "/customtape");
  return Status::Ok();
}
