/*
 * Turns the record of a change in progress into a small text file and back, and puts that file on
 * disk or takes it away. JournalText writes a first line, then lines made of a key and escaped
 * fields with tabs between them, then "end"; ParseJournal takes that form alone, so a text cut
 * short is refused. What Escaped does on the way out, Fields and Unescaped undo on the way in.
 * Writing, reading and removal all get the name from JournalPath.
 */
#include "change_journal.h"

#include <cstring>

#include <cerrno>
#include <unistd.h>

#include "file_read.h"
#include "file_replace.h"

namespace {

constexpr char kFirstLine[] = "nvlabelkit journal 1";

// Values may hold any byte: line feeds, tabs and backslashes are escaped.
std::string Escaped(const std::string& text) {
  // Runs without a byte to escape are found by strcspn and copied whole:
  // most texts have none. A NUL byte, where strcspn stops, is copied as it
  // is.
  std::string out;
  // Each escape adds one byte, so the spare 8 take eight escapes before the string has to grow.
  out.reserve(text.size() + 8);
  const char* const start = text.c_str();
  size_t at = 0;
  while (at < text.size()) {
    const size_t run = std::strcspn(start + at, "\\\n\t");
    out.append(start + at, run);
    at += run;
    if (at >= text.size()) break;
    const char c = text[at++];
    if (c == '\0') {
      out.push_back(c);
    } else {
      // After this a raw tab in a journal line can only separate fields, and a raw line feed can
      // only end the line.
      out += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : "\\t";
    }
  }
  return out;
}

// Undoes Escaped. It fails on a backslash that ends the text or stands before anything but a
// backslash, n or t; out then holds just the part decoded so far.
bool Unescaped(const std::string& text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    if (text[i] == '\\') out += '\\';
    else if (text[i] == 'n') out += '\n';
    else if (text[i] == 't') out += '\t';
    else return false;
  }
  return true;
}

// The key goes in as it stands, so it must hold no tab, line feed or backslash.
void Put(std::string& text, const char* key, const std::string& value) {
  text += key;
  text += '\t';
  text += Escaped(value);
  text += '\n';
}

// The line's fields, split at tabs and unescaped.
bool Fields(const std::string& line, std::vector<std::string>& fields) {
  fields.clear();
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    std::string field;
    // The split comes before the unescaping: a tab within a value is still a backslash and a t
    // here, so it does not divide the field.
    if (!Unescaped(line.substr(start, tab == std::string::npos ? tab : tab - start), field)) {
      return false;
    }
    // Empty fields count: "undo-env", a tab, "A" and a last tab give three fields, the third one
    // empty. That is how an empty value or backup survives the round trip.
    fields.push_back(field);
    if (tab == std::string::npos) return true;
    start = tab + 1;
  }
}

}  // namespace

bool ChangeJournal::NamesBackup(const std::string& path) const {
  for (const KeptFile& file : files) {
    // An empty backup stands for a file that was not there, so an empty path must not match it.
    if (!file.backup.empty() && file.backup == path) return true;
  }
  return false;
}

std::string JournalPath(const std::string& inf_dir) { return inf_dir + "/" + kJournalName; }

std::string JournalText(const ChangeJournal& journal) {
  std::string text = std::string(kFirstLine) + "\n";
  Put(text, "operation", journal.operation);
  Put(text, "label", journal.label);
  Put(text, "old", journal.old_id);
  Put(text, "new", journal.new_id);
  Put(text, "queue", journal.queue);
  Put(text, "server", journal.server);
  for (const ChangeJournal::KeptFile& file : journal.files) {
    text += "file\t" + Escaped(file.path) + "\t" + Escaped(file.backup) + "\n";
  }
  for (const std::string& arg : journal.undo_args) Put(text, "undo-arg", arg);
  for (const auto& [name, value] : journal.undo_env) {
    text += "undo-env\t" + Escaped(name) + "\t" + Escaped(value) + "\n";
  }
  Put(text, "undo-input", journal.undo_input);
  // ParseJournal needs this line to know that the text is whole. It has no tab, so no line with a
  // key and a value can look like it.
  text += "end\n";
  return text;
}

bool ParseJournal(const std::string& text, ChangeJournal& journal) {
  // The caller's journal is cleared first and filled as lines are read; after a false return it
  // may hold part of them.
  journal = ChangeJournal();
  size_t start = 0;
  bool first = true, ended = false;
  std::vector<std::string> f;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    // Each line needs its line feed, "end" too, and nothing may follow "end".
    if (end == std::string::npos || ended) return false;
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (first) {
      if (line != kFirstLine) return false;
      first = false;
      continue;
    }
    if (line == "end") {
      ended = true;
      continue;
    }
    if (!Fields(line, f) || f.size() < 2) return false;
    const std::string& key = f[0];
    // For a key with a single value a repeated line replaces the earlier one, while each undo-arg
    // line adds an argument, so their order in the file is the order of the arguments.
    if (f.size() == 2) {
      if (key == "operation") journal.operation = f[1];
      else if (key == "label") journal.label = f[1];
      else if (key == "old") journal.old_id = f[1];
      else if (key == "new") journal.new_id = f[1];
      else if (key == "queue") journal.queue = f[1];
      else if (key == "server") journal.server = f[1];
      else if (key == "undo-arg") journal.undo_args.push_back(f[1]);
      else if (key == "undo-input") journal.undo_input = f[1];
      else return false;
    } else if (f.size() == 3 && key == "file" && !f[1].empty()) {
      journal.files.push_back({f[1], f[2]});
    } else if (f.size() == 3 && key == "undo-env" && !f[1].empty()) {
      journal.undo_env.push_back({f[1], f[2]});
    } else {
      return false;
    }
  }
  return ended && !journal.operation.empty();
}

Status WriteJournal(const std::string& inf_dir, const ChangeJournal& journal) {
  FileReplacement file;
  // Only the runs of the kit read it: it says which files to rename.
  Status status = file.Begin(JournalPath(inf_dir), 0600);
  if (!status.ok()) return status;
  const std::string text = JournalText(journal);
  file.Write(text.data(), text.size());
  return file.Commit();
}

Status ReadJournal(const std::string& inf_dir, ChangeJournal& journal, bool& present) {
  present = false;
  std::string text;
  Status status = ReadDataFile(JournalPath(inf_dir), text);
  // Tested before the general failure: no journal is the normal case. The caller's journal is then
  // left untouched.
  if (status.system_error() == ENOENT) return Status::Ok();
  if (!status.ok()) return status;
  // Set before the parsing, so that a journal that cannot be understood is reported as present,
  // with EBADMSG, and is not mistaken for none.
  present = true;
  if (!ParseJournal(text, journal)) {
    return Status::SystemError(Status::Operation::kAccessFile, JournalPath(inf_dir), EBADMSG);
  }
  return Status::Ok();
}

Status RemoveJournal(const std::string& inf_dir) {
  const std::string path = JournalPath(inf_dir);
  // A journal that is already gone counts as removed, so the removal can be repeated; the
  // directory is synced in that case too.
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    return Status::SystemError(Status::Operation::kRemoveFile, path, errno);
  }
  // Until the directory is synced a crash could bring the journal back.
  const Status synced = SyncDirectoryOf(path);
  if (!synced.ok()) return Status::SystemError(Status::Operation::kRemoveFile, path, synced.system_error());
  return Status::Ok();
}
