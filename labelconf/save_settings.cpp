#include "save_settings.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "change_journal.h"
#include "file_replace.h"
#include "rc_file.h"
#include "unfinished_change.h"

Status SaveWithBackup(const char* pszRcPath, const Settings& settings, const std::string& infDir) {
  const std::string path = pszRcPath;
  const std::string backup = path + ".old";
  // The old contents get the second name ".old" while the settings file
  // keeps its own: it never stops existing, and the journal says how to
  // bring the old contents back should the run be stopped.
  if (unlink(backup.c_str()) != 0 && errno != ENOENT) return FileError(backup, errno);
  if (link(path.c_str(), backup.c_str()) != 0) return FileError(backup, errno);
  ChangeJournal journal;
  journal.operation = "settings";
  journal.files.push_back({path, backup});
  // What could not be done is said of the settings file: the journal is
  // the kit's own business.
  Status status = WriteJournal(infDir, journal);
  if (!status.ok()) {
    // Nothing has changed: a journal that took its name all the same goes.
    RemoveJournal(infDir);
    unlink(backup.c_str());
    return FileError(path, status.system_error());
  }
  Status saved = SaveSettingsFile(pszRcPath, settings.record(), settings.tapes());
  // The journal goes once the new file stands; a journal whose removal is
  // not on disk could still take the change back, so that fails the save.
  if (saved.ok()) {
    status = RemoveJournal(infDir);
    if (!status.ok()) saved = FileError(path, status.system_error());
  }
  if (!saved.ok()) {
    // The old contents come back under the name, on disk too, and only
    // then does the journal go.
    Status back = PutBack(journal.files.front());
    if (back.ok()) back = SyncDirectoryOf(path);
    if (back.ok()) back = RemoveJournal(infDir);
    if (!back.ok()) saved.AddNote(back.path(), back.system_error());
    return saved;
  }
  Status done = Status::Ok();
  if (std::remove(backup.c_str()) != 0) done.AddNote(backup, errno);
  return done;
}
