/*
 * Runs a program under strace, gives the traced file calls a role in replacing files safely, then
 * repeats the run with an error or a kill injected at a chosen call and compares the files left
 * behind. TraceNormalRun builds the baseline: RunTraced yields a log, ParseTrace splits it into
 * calls, ClassifyCalls gives them a kind and a file, and GroupStages gathers them into stages. The
 * sweeps walk that baseline and must come after it. A call is recognised from one run to the next
 * by its name and ordinal, so the program has to make the same calls in the same order each time.
 * Runs do not share files: a sweep prepares a new TempTree for each call it injects into.
 */
#include "strace_sweep.h"

#include <algorithm>

namespace faults {

// ASSERT_EQ returns from this function alone, so a caller that must stop has to check for a fatal
// failure itself or call this from a fixture's SetUp.
void RequireStrace() {
  ASSERT_EQ(access(kStracePath, X_OK), 0)
      << kStracePath << " is missing (" << std::strerror(errno)
      << "): the fault injection tests need strace; install the strace package";
}

// The <cctype> functions are undefined for negative values other than EOF. Where char is signed,
// the byte 0xC3 would arrive as -61; this passes 195.
int Byte(char c) { return static_cast<unsigned char>(c); }

// Undoes strace's C-style escaping of one string argument. On entry pos must be on the opening
// quote; on return it is just past the closing one, so the caller can go on from there to the next
// argument.
std::string ReadQuoted(const std::string& text, size_t& pos) {
  std::string value;
  ++pos;
  while (pos < text.size() && text[pos] != '"') {
    char c = text[pos++];
    // A backslash that ends the text has nothing to escape and is kept as it is.
    if (c != '\\' || pos >= text.size()) {
      value += c;
      continue;
    }
    char e = text[pos++];
    switch (e) {
      case 'n': value += '\n'; break;
      case 't': value += '\t'; break;
      case 'r': value += '\r'; break;
      case 'v': value += '\v'; break;
      case 'f': value += '\f'; break;
      case 'x': {
        // Takes at most two hex digits, so a digit that follows as plain text is not swallowed:
        // \x4a gives 4 * 16 + 10 = 74, the letter J.
        int v = 0;
        for (int i = 0; i < 2 && pos < text.size() && std::isxdigit(Byte(text[pos])); ++i) {
          v = v * 16 + std::stoi(std::string(1, text[pos++]), nullptr, 16);
        }
        value += static_cast<char>(v);
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          // The first octal digit is already consumed, so at most two more follow. For \101 the
          // value goes 1, then 1 * 8 + 0 = 8, then 8 * 8 + 1 = 65, the letter A.
          int v = e - '0';
          for (int i = 0; i < 2 && pos < text.size() && text[pos] >= '0' && text[pos] <= '7'; ++i) {
            v = v * 8 + (text[pos++] - '0');
          }
          value += static_cast<char>(v);
        } else {
          // Covers the escaped quote and the escaped backslash, which stand for themselves. As the
          // quote is consumed here, it does not end the loop.
          value += e;
        }
    }
  }
  ++pos;  // closing quote
  return value;
}

// Divides calls into those known by their path arguments and those known by a descriptor.
// ParseTrace fills paths for the first group and fd for the second, and ClassifyCalls branches on
// the same test, so a call added here also needs a rule there.
bool IsPathCall(const std::string& name) {
  return name == "openat" || name == "open" || name == "creat" || name == "rename" ||
         name == "renameat" || name == "renameat2" || name == "unlink" || name == "unlinkat" ||
         name == "link" || name == "linkat";
}

// Turns strace output into calls, one per line. Ordinals start at 1 and count per call name over
// the whole log, including calls on files outside the test tree, because strace's when= counts
// that way too. Filtering by path must therefore wait until ClassifyCalls.
TraceLog ParseTrace(const std::string& text) {
  TraceLog log;
  std::map<std::string, int> counts;
  std::stringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("+++", 0) == 0) {
      if (line.find("killed by SIGKILL") != std::string::npos) log.killed = true;
      continue;
    }
    size_t open = line.find('(');
    // Lines starting with --- report signals, and a line with no name before a parenthesis is no
    // call. Neither may advance an ordinal.
    if (line.rfind("---", 0) == 0 || open == std::string::npos || open == 0) continue;
    TracedCall call;
    call.line = line;
    call.name = line.substr(0, open);
    call.ordinal = ++counts[call.name];
    // The last " = " is the one before the result. An earlier one may belong to a buffer, as in
    // write(3, "a = b", 5) = 5.
    size_t equals = line.rfind(" = ");
    if (equals != std::string::npos) {
      const char* result = line.c_str() + equals + 3;
      // strace prints ? where a call never returned, as when the process was killed in it.
      // Otherwise strtol stops at the first space, so "-1 EIO (Input/output error)" gives -1.
      call.unfinished = *result == '?';
      call.result = call.unfinished ? 0 : std::strtol(result, nullptr, 10);
    }
    // The search starts at the result so that a buffer holding the same text is not taken for
    // strace's mark.
    call.injected = line.find("(INJECTED)", equals == std::string::npos ? 0 : equals) !=
                    std::string::npos;
    if (IsPathCall(call.name)) {
      size_t pos = open + 1;
      // Paths come before any buffer argument, so the quoted arguments of
      // these calls are all paths.
      while ((pos = line.find('"', pos)) != std::string::npos &&
             (equals == std::string::npos || pos < equals)) {
        call.paths.push_back(ReadQuoted(line, pos));
        // After the first path of an openat, pos stands at the comma before the flags. They end at
        // the next comma if a mode follows, else at the parenthesis: for O_RDONLY|O_CLOEXEC) the
        // text kept is O_RDONLY|O_CLOEXEC.
        if (call.name == "openat" && call.paths.size() == 1 && line.compare(pos, 2, ", ") == 0) {
          size_t end = line.find_first_of(",)", pos + 2);
          call.flags = line.substr(pos + 2, end - pos - 2);
        }
      }
    } else {
      char* end = nullptr;
      long fd = std::strtol(line.c_str() + open + 1, &end, 10);
      // strtol returns 0 both for "0" and for no number at all. An end pointer that has not moved
      // tells them apart, and fd then keeps its default instead of naming standard input.
      if (end != line.c_str() + open + 1) call.fd = static_cast<int>(fd);
    }
    log.calls.push_back(call);
  }
  return log;
}

// Describe puts the file name straight after these phrases, which is why some end in "of". The
// switch has no default, so a compiler that checks enum switches can point out a Kind without a
// phrase.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::DataOpen: return "open for reading";
    case Kind::DataRead: return "read";
    case Kind::DataClose: return "close after reading";
    case Kind::TempCreate: return "create the new copy";
    case Kind::TempWrite: return "write the new copy";
    case Kind::TempSync: return "sync the new copy";
    case Kind::TempChmod: return "set the mode of the new copy";
    case Kind::TempClose: return "close the new copy";
    case Kind::TempRename: return "rename the new copy over the file";
    case Kind::TempRemove: return "remove the new copy";
    case Kind::BackupRename: return "rename the file to its backup";
    case Kind::BackupRestore: return "rename the backup back";
    case Kind::BackupRemove: return "remove the backup";
    case Kind::JournalRemove: return "remove the journal";
    case Kind::DirOpen: return "open the directory of";
    case Kind::DirSync: return "sync the directory of";
    case Kind::DirClose: return "close the directory of";
    case Kind::Unexpected: return "unexpected call";
  }
  return "?";
}

// The file whose new copy path is ("<dir>/.<name>.nvlabelkit-tmp-XXXXXX"
// stands for "<dir>/<name>"), or "" when it is no new copy.
namespace {

// Cuts the leading dot, the tag and the six-character suffix from the last path component. For
// "data/.a.json.nvlabelkit-tmp-Ab12Cd", start is 5 and at is 12, the size matches 12 + 16 + 6 =
// 34, and the result is "data/" plus the 6 characters from index 6: "data/a.json". The test at <=
// start + 1 turns down a path with no name between the dot and the tag.
std::string TaggedFileOf(const std::string& path, const std::string& tag) {
  const size_t slash = path.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t at = path.rfind(tag);
  if (at == std::string::npos || at <= start + 1 || path[start] != '.' ||
      path.size() != at + tag.size() + 6) {
    return "";
  }
  for (size_t i = at + tag.size(); i < path.size(); ++i) {
    if (!std::isalnum(static_cast<unsigned char>(path[i]))) return "";
  }
  return path.substr(0, start) + path.substr(start + 1, at - start - 1);
}

}  // namespace

// The directory part is kept as given: an absolute path yields an absolute file and a relative
// path a relative one. Callers must compare it with a path of the same form.
std::string TempFileOf(const std::string& path) { return TaggedFileOf(path, ".nvlabelkit-tmp-"); }

std::string BackupFileOf(const std::string& path) { return TaggedFileOf(path, ".nvlabelkit-old-"); }

// Reads the log once, in order, carrying two maps forward: which file an open descriptor stands
// for, and which file a new copy will replace. Path calls that touch nothing below root are
// dropped, as are descriptor calls on descriptors not recorded here. A call in the tree that fits
// no rule keeps the default kind but still gets a file, so that it can be reported.
std::vector<PathCall> ClassifyCalls(const TraceLog& log, const std::string& root) {
  // The slash keeps a sibling out: with root /tmp/ab, the path /tmp/abc/x is not in the tree.
  const std::string prefix = root + "/";
  auto inTree = [&](const std::string& path) { return path.rfind(prefix, 0) == 0; };
  auto relative = [&](const std::string& path) { return path.substr(prefix.size()); };
  struct OpenFile {
    bool temp;
    std::string file;
    bool dir = false;
  };
  // Keyed by descriptor number, which holds for one open file at a time; the entry goes when the
  // descriptor is closed.
  std::map<int, OpenFile> openFiles;
  std::map<std::string, std::string> temps;  // absolute path of a new copy -> its file
  std::vector<PathCall> calls;

  for (const TracedCall& call : log.calls) {
    PathCall pc;
    pc.call = call;
    if (IsPathCall(call.name)) {
      bool touches = false;
      for (const std::string& path : call.paths) touches = touches || inTree(path);
      // Past this test at least one path is in the tree, so paths is not empty and paths[0] may be
      // read. That first path may itself lie outside the tree.
      if (!touches) continue;
      const std::string& first = call.paths[0];
      // The model's lock is not a data file: a failure to take it is a
      // failure before anything is read, which the lock's own tests judge.
      if (first.ends_with(std::string("/") + TempTree::kModelLockName)) continue;
      if (call.name == "openat" && inTree(first)) {
        if (call.flags.find("O_DIRECTORY") != std::string::npos) {
          // Right after renames (and the syncs of other directories after
          // them): the directory is opened to sync it, and belongs to the
          // last file renamed into it. Elsewhere it is none of a change.
          size_t before = calls.size();
          while (before > 0 && (calls[before - 1].kind == Kind::DirOpen ||
                                calls[before - 1].kind == Kind::DirSync ||
                                calls[before - 1].kind == Kind::DirClose)) {
            --before;
          }
          if (before == 0 || (calls[before - 1].kind != Kind::TempRename &&
                              calls[before - 1].kind != Kind::BackupRestore &&
                              calls[before - 1].kind != Kind::JournalRemove)) {
            continue;
          }
          pc.kind = Kind::DirOpen;
          // A provisional answer, the latest rename or journal removal. It stands if the walk
          // below finds none in the directory being opened.
          pc.file = calls[before - 1].file;
          const std::string dir = relative(first);
          // Walks back over the unbroken group of renames, journal removals and directory syncs to
          // find the latest one in this directory. After renames to data/a, data/b and other/c,
          // opening data first gets other/c from above, then passes c and settles on data/b. A
          // call of another kind ends the group, so an older, unrelated rename is not credited.
          for (size_t i = before; i-- > 0;) {
            const Kind kind = calls[i].kind;
            if (kind != Kind::TempRename && kind != Kind::BackupRestore &&
                kind != Kind::JournalRemove && kind != Kind::DirOpen && kind != Kind::DirSync &&
                kind != Kind::DirClose) {
              break;
            }
            const size_t slash = calls[i].file.rfind('/');
            if (kind != Kind::DirOpen && kind != Kind::DirSync && kind != Kind::DirClose &&
                slash != std::string::npos && calls[i].file.substr(0, slash) == dir) {
              pc.file = calls[i].file;
              break;
            }
          }
          // A failed or unfinished open has no descriptor, so nothing is recorded for it.
          if (call.result >= 0 && !call.unfinished) {
            openFiles[call.ResultFd()] = {false, pc.file, true};
          }
          calls.push_back(pc);
          continue;
        }
        const std::string rel = relative(first);
        // A new copy needs both the exclusive create and the tagged name. With one of them
        // missing, the open is either a plain read or left with the default kind.
        if (call.flags.find("O_CREAT") != std::string::npos &&
            call.flags.find("O_EXCL") != std::string::npos && !TempFileOf(rel).empty()) {
          pc.kind = Kind::TempCreate;
          pc.file = TempFileOf(rel);
          // Recorded by absolute path because rename and unlink carry no descriptor; this entry is
          // how they are later tied to the file.
          temps[first] = pc.file;
          if (call.result >= 0 && !call.unfinished) openFiles[call.ResultFd()] = {true, pc.file};
        } else if (call.flags.rfind("O_RDONLY", 0) == 0 &&
                   call.flags.find("O_CREAT") == std::string::npos) {
          pc.kind = Kind::DataOpen;
          pc.file = rel;
          if (call.result >= 0 && !call.unfinished) openFiles[call.ResultFd()] = {false, pc.file};
        } else {
          pc.file = rel;
        }
      } else if (call.name == "rename" && call.paths.size() == 2 && inTree(call.paths[0]) &&
                 inTree(call.paths[1])) {
        const std::string& from = call.paths[0];
        const std::string& to = call.paths[1];
        // The new copy must land on the very file its name was made from. A rename to a different
        // name falls through to the backup rules and may end with the default kind.
        if (temps.count(from) != 0 && temps[from] == relative(to)) {
          pc.kind = Kind::TempRename;
          pc.file = relative(to);
        } else if (to == from + ".old") {
          pc.kind = Kind::BackupRename;
          pc.file = relative(from);
        } else if (from == to + ".old" || BackupFileOf(from) == to) {
          pc.kind = Kind::BackupRestore;
          pc.file = relative(to);
        } else {
          pc.file = relative(from);
        }
      } else if (call.name == "unlink" && inTree(first)) {
        // Tested before the backup rules, so that removing the journal gets its own kind, on which
        // the commit point in TraceNormalRun depends.
        if (IsJournal(first)) {
          pc.kind = Kind::JournalRemove;
          pc.file = relative(first);
        } else if (temps.count(first) != 0) {
          pc.kind = Kind::TempRemove;
          pc.file = temps[first];
        } else if (first.size() > 4 && first.compare(first.size() - 4, 4, ".old") == 0) {
          pc.kind = Kind::BackupRemove;
          pc.file = relative(first.substr(0, first.size() - 4));
        } else if (!BackupFileOf(first).empty()) {
          pc.kind = Kind::BackupRemove;
          pc.file = relative(BackupFileOf(first));
        } else {
          pc.file = relative(first);
        }
      } else if (call.name == "link" && call.paths.size() == 2 && inTree(call.paths[0]) &&
                 (BackupFileOf(call.paths[1]) == call.paths[0] ||
                  call.paths[1] == call.paths[0] + ".old")) {
        // A hard link to a backup name counts as the same step as a rename to it: either way the
        // old contents are then found under the backup name.
        pc.kind = Kind::BackupRename;
        pc.file = relative(call.paths[0]);
      } else {
        // One of the paths is in the tree. If it is not the first, the last is taken, which for a
        // call with two paths must be the one.
        pc.file = relative(inTree(first) ? first : call.paths.back());
      }
    } else {
      auto found = openFiles.find(call.fd);
      if (call.fd < 0 || found == openFiles.end()) continue;
      pc.file = found->second.file;
      if (found->second.dir) {
        if (call.name == "fsync") pc.kind = Kind::DirSync;
        if (call.name == "close") pc.kind = Kind::DirClose;
      } else if (found->second.temp) {
        if (call.name == "write") pc.kind = Kind::TempWrite;
        if (call.name == "fsync") pc.kind = Kind::TempSync;
        if (call.name == "fchmod") pc.kind = Kind::TempChmod;
        if (call.name == "close") pc.kind = Kind::TempClose;
      } else {
        if (call.name == "read") pc.kind = Kind::DataRead;
        if (call.name == "close") pc.kind = Kind::DataClose;
      }
      // The kernel may hand the number out again, and a leftover entry would tie later calls to
      // the wrong file.
      if (call.name == "close") openFiles.erase(found);
    }
    calls.push_back(pc);
  }
  return calls;
}

// The names are indexed by the enum's value, so they must stay in StageKind's order with an entry
// for each value.
std::ostream& operator<<(std::ostream& os, const Stage& stage) {
  static const char* const names[] = {"read", "replace", "back up", "remove the backup of",
                                      "remove"};
  return os << names[static_cast<int>(stage.kind)] << " " << stage.file;
}

// Builds the text that marks a failing point, such as "write #3 (write the new copy data/a.json;
// stage 1: replace data/a.json)". c.stage must be a valid index into stages.
std::string Describe(const StagedCall& c, const std::vector<Stage>& stages) {
  std::ostringstream text;
  text << c.call.name << " #" << c.call.ordinal << " (" << KindName(c.kind) << " " << c.file
       << "; stage " << c.stage << ": " << stages[c.stage] << ")";
  return text.str();
}

// Gives the calls of the normal run a stage, appending to stages as new ones begin. Descriptor
// calls find their stage through the descriptor, renames and removals of a new copy through the
// file name, and directory calls mostly through the call before them. The at() lookups throw when
// the opening call was not seen first, so the calls must come in the order ClassifyCalls returns
// them.
std::vector<StagedCall> GroupStages(const std::vector<PathCall>& calls,
                                           std::vector<Stage>& stages) {
  std::vector<StagedCall> staged;
  std::map<int, size_t> dataStage, tempStage;
  std::map<std::string, size_t> tempByFile;
  std::set<size_t> openReads;
  for (const PathCall& pc : calls) {
    StagedCall sc;
    static_cast<PathCall&>(sc) = pc;
    const int fd = pc.call.fd;
    switch (pc.kind) {
      case Kind::DataOpen:
        stages.push_back({StageKind::Read, pc.file});
        sc.stage = stages.size() - 1;
        dataStage[pc.call.ResultFd()] = sc.stage;
        // Holds the stages whose file is still open for reading, which decides below whether a
        // replacement joins its read.
        openReads.insert(sc.stage);
        break;
      case Kind::DataRead:
      case Kind::DataClose:
        sc.stage = dataStage.at(fd);
        if (pc.kind == Kind::DataClose) openReads.erase(sc.stage);
        break;
      case Kind::TempCreate:
        // A file replaced while it is still open for reading makes one stage, and the read stage
        // is turned into a replace. Open a, read a, create the copy of a gives "replace a"; had a
        // been closed before the create, the result would be "read a" and then "replace a".
        if (!stages.empty() && stages.back().kind == StageKind::Read &&
            stages.back().file == pc.file && openReads.count(stages.size() - 1) != 0) {
          stages.back().kind = StageKind::Replace;
        } else {
          stages.push_back({StageKind::Replace, pc.file});
        }
        sc.stage = stages.size() - 1;
        tempStage[pc.call.ResultFd()] = sc.stage;
        // A file replaced twice points to its latest stage, so a rename joins the copy made last.
        tempByFile[pc.file] = sc.stage;
        break;
      case Kind::TempWrite:
      case Kind::TempSync:
      case Kind::TempChmod:
      case Kind::TempClose:
        sc.stage = tempStage.at(fd);
        break;
      case Kind::TempRename:
      case Kind::TempRemove:
        sc.stage = tempByFile.at(pc.file);
        break;
      case Kind::BackupRename:
        stages.push_back({StageKind::Backup, pc.file});
        sc.stage = stages.size() - 1;
        break;
      case Kind::BackupRemove:
        stages.push_back({StageKind::RemoveBackup, pc.file});
        sc.stage = stages.size() - 1;
        break;
      case Kind::JournalRemove:
        stages.push_back({StageKind::RemoveJournal, pc.file});
        sc.stage = stages.size() - 1;
        break;
      // After a journal removal or a restored backup, the directory calls stay with that step. The
      // journal may have been put in place through a new copy too, and looking it up by name would
      // credit the sync to the stage that created it.
      case Kind::DirOpen:
        // The stage of the file it is synced for, which may not be the
        // last renamed when one sync serves several renames.
        sc.stage = tempByFile.count(pc.file) != 0 && !staged.empty() &&
                           staged.back().kind != Kind::JournalRemove &&
                           staged.back().kind != Kind::BackupRestore
                       ? tempByFile.at(pc.file)
                       : (staged.empty() ? 0 : staged.back().stage);
        // The flag passes from call to call: set by the rename before the open, it carries on to
        // the sync and the close. StageReached uses it to tell that the file already has its new
        // contents.
        sc.afterRename = !staged.empty() && (staged.back().kind == Kind::TempRename ||
                                             staged.back().afterRename);
        break;
      case Kind::DirSync:
      case Kind::DirClose:
        sc.stage = staged.empty() ? 0 : staged.back().stage;
        sc.afterRename = !staged.empty() && (staged.back().kind == Kind::TempRename ||
                                             staged.back().afterRename);
        break;
      case Kind::BackupRestore:
      case Kind::Unexpected:
        // Not part of a normal run; the caller reports them.
        sc.stage = stages.empty() ? 0 : stages.size() - 1;
        break;
    }
    staged.push_back(sc);
  }
  return staged;
}

std::string ProgramPath(const Scenario& sc, const TempTree& tree) {
  return tree.Path("bin/" + sc.program);
}

// Fills the tree and links the tool into it under the scenario's program name. Must run before
// RunTraced or RunPlain, which start the program through that link. A failed link is recorded as a
// test failure but does not stop the caller.
void Prepare(const Scenario& sc, const TempTree& tree) {
  sc.populate(tree);
  tree.MakeDir("bin");
  if (symlink(sc.tool.c_str(), ProgramPath(sc, tree).c_str()) != 0) {
    ADD_FAILURE() << "symlink " << ProgramPath(sc, tree) << ": " << std::strerror(errno);
  }
}

// Replaces identifiers made during the run with one fixed text, so that states from separate runs
// can be compared. An identifier is 15 characters, NvL and 12 digits or capitals A to F, as in
// NvL00A1B2C3D4E5. Those in knownIds are kept, and with no knownIds the state is left alone. Just
// the captured copy changes, not the files on disk.
void NormaliseIds(const Scenario& sc, FileState& state) {
  if (sc.knownIds.empty()) return;
  std::set<std::string> made;
  for (auto& [file, contents] : state) {
    if (!contents) continue;
    std::string& text = *contents;
    for (size_t pos = text.find("NvL"); pos != std::string::npos; pos = text.find("NvL", pos + 1)) {
      // With fewer than 15 characters left, no later match can be complete either.
      if (pos + 15 > text.size()) break;
      std::string id = text.substr(pos, 15);
      bool hex = true;
      for (size_t i = 3; i < 15; ++i) {
        hex = hex && (std::isdigit(Byte(id[i])) || (id[i] >= 'A' && id[i] <= 'F'));
      }
      bool known = false;
      for (const std::string& k : sc.knownIds) known = known || id == k;
      if (!hex || known) continue;
      made.insert(id);
      text.replace(pos, 15, kNewId);
    }
  }
  // New identifiers in several files must agree. Replacing them all with the same text would
  // otherwise hide that they differ, so the distinct ones are collected first.
  if (made.size() > 1) {
    std::string list;
    for (const std::string& id : made) list += " " + id;
    ADD_FAILURE() << "the files hold more than one new label identifier:" << list;
  }
}

// Every file of the scenario gets an entry, with nullopt for one that is absent. That keeps a
// missing file distinct from an empty one, and ExpectState relies on the entry being there.
FileState Capture(const Scenario& sc, const TempTree& tree) {
  FileState state;
  for (const std::string& file : sc.files) {
    state[file] = tree.Exists(file) ? std::optional<std::string>(tree.Read(file)) : std::nullopt;
  }
  NormaliseIds(sc, state);
  return state;
}

// Collects names relative to the tree, going down into subdirectories. A directory that cannot be
// opened, such as one that does not exist, adds nothing, and directories themselves are not
// listed.
void ListFiles(const TempTree& tree, const std::string& dir, std::set<std::string>& out) {
  DIR* d = opendir(tree.Path(dir).c_str());
  if (d == nullptr) return;
  while (struct dirent* entry = readdir(d)) {
    std::string name = entry->d_name;
    // The model's lock file stays by design: no data file, no stray one.
    if (name == "." || name == ".." || name == TempTree::kModelLockName) continue;
    std::string rel = dir + "/" + name;
    struct stat st;
    // lstat does not follow links, so a link to a directory is listed as an entry and not walked
    // into.
    if (lstat(tree.Path(rel).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      ListFiles(tree, rel, out);
    } else {
      out.insert(rel);
    }
  }
  closedir(d);
}

// Files that expected marks as absent are not taken off the list, so one that exists after all
// shows up as stray. Names match as text: the scenario's files must be spelled as dataDir, a slash
// and the rest.
std::set<std::string> StrayFiles(const Scenario& sc, const TempTree& tree,
                                        const FileState& expected) {
  std::set<std::string> found;
  ListFiles(tree, sc.dataDir, found);
  for (const auto& [file, contents] : expected) {
    if (contents) found.erase(file);
  }
  return found;
}

// Goes by the files in expected; extra entries in actual are not looked at, and StrayFiles covers
// files outside the list. A file with no entry at all in actual ends the comparison.
void ExpectState(const FileState& actual, const FileState& expected) {
  for (const auto& [file, want] : expected) {
    SCOPED_TRACE(file);
    auto got = actual.find(file);
    ASSERT_NE(got, actual.end());
    if (!want) {
      EXPECT_FALSE(got->second.has_value()) << "the file should not exist";
    } else if (!got->second) {
      ADD_FAILURE() << "the file is missing";
    } else {
      EXPECT_EQ(*got->second, *want);
    }
  }
}

std::string Joined(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += " " + name;
  return text;
}

// Runs the program under strace and parses the log. inject takes strace's own form, such as
// "fsync:error=EIO:when=2" for the second fsync; an empty string traces without a fault. Writing
// the log to a file with -o keeps it out of the program's error output, which the tests compare.
TracedRun RunTraced(const Scenario& sc, const TempTree& tree, const std::string& inject) {
  const std::string logPath = tree.Path("strace.log");
  // Without this, a strace that fails to start would leave an earlier log to be parsed as if it
  // were this run's.
  unlink(logPath.c_str());
  std::vector<std::string> argv = {"strace", "-qq", "-o", logPath, "-e",
                                   std::string("trace=") + kTracedCalls};
  if (!inject.empty()) {
    argv.push_back("-e");
    argv.push_back("inject=" + inject);
  }
  argv.push_back(ProgramPath(sc, tree));
  argv.insert(argv.end(), sc.args.begin(), sc.args.end());
  // A sanitized build: the leak checker cannot work in a traced process;
  // the plain runs keep it.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Options already set are kept. The added one comes last, after a colon, because the sanitizer
  // lets a later setting override an earlier one.
  std::string asanOptions = asan != nullptr && asan[0] != '\0' ? std::string(asan) + ":" : "";
  asanOptions += "detect_leaks=0";
  std::map<std::string, std::string> env = sc.env;
  // Set after the scenario's variables are copied, so these two win over entries of the same name.
  env["NV_TAVRIX_ROOT"] = tree.Root();
  env["ASAN_OPTIONS"] = asanOptions;
  TracedRun run;
  run.result = RunProgram(kStracePath, argv, env);
  std::ifstream in(logPath);
  std::stringstream text;
  text << in.rdbuf();
  run.log = ParseTrace(text.str());
  return run;
}

// Runs the same program with the same arguments but no tracer. SweepCrashes uses it as the next
// run after a kill.
RunResult RunPlain(const Scenario& sc, const TempTree& tree) {
  std::vector<std::string> argv = {ProgramPath(sc, tree)};
  argv.insert(argv.end(), sc.args.begin(), sc.args.end());
  std::map<std::string, std::string> env = sc.env;
  env["NV_TAVRIX_ROOT"] = tree.Root();
  return RunProgram(ProgramPath(sc, tree), argv, env);
}

// Fills base from one undisturbed run and checks that the run itself is sound. The ASSERT lines
// return early and leave base partly filled, so the caller must look for a fatal failure before
// sweeping with it.
void TraceNormalRun(const Scenario& sc, Baseline* base) {
  TempTree tree;
  Prepare(sc, tree);
  base->before = Capture(sc, tree);
  TracedRun run = RunTraced(sc, tree, "");
  ASSERT_EQ(run.result.status, 0) << run.result.out << run.result.err;
  EXPECT_EQ(run.result.out, "");
  EXPECT_EQ(run.result.err, "");
  base->after = Capture(sc, tree);
  EXPECT_EQ(StrayFiles(sc, tree, base->after), std::set<std::string>{});

  std::vector<PathCall> calls = ClassifyCalls(run.log, tree.Root());
  for (const PathCall& pc : calls) {
    EXPECT_NE(pc.kind, Kind::Unexpected) << "a call the tests cannot judge: " << pc.call.line;
    EXPECT_NE(pc.kind, Kind::TempRemove) << "a normal run threw a new copy away: " << pc.call.line;
  }
  base->calls = GroupStages(calls, base->stages);
  ASSERT_EQ(base->stages, sc.stages);

  // Each new copy is written, synced, named; its directory is synced after
  // it, or, when several files are renamed together, after the last of
  // them renamed into that directory, and before the journal goes.
  const std::vector<Kind> replaceOrder = {Kind::TempCreate, Kind::TempWrite, Kind::TempSync,
                                          Kind::TempChmod,  Kind::TempClose, Kind::TempRename,
                                          Kind::DirOpen,    Kind::DirSync,   Kind::DirClose};
  // The same order without the three directory steps: what a file shows when its directory sync is
  // credited to another file.
  const std::vector<Kind> renamedOnly(replaceOrder.begin(), replaceOrder.end() - 3);
  // With no journal this stays at the number of calls, one past the last index, and the check
  // against it below holds for every stage.
  size_t commit = base->calls.size();  // where the journal goes
  for (size_t i = 0; i < base->calls.size(); ++i) {
    if (base->calls[i].kind == Kind::JournalRemove) commit = i;
  }
  std::map<std::string, bool> synced;  // by directory: a rename into it is synced
  for (size_t s = 0; s < base->stages.size(); ++s) {
    if (base->stages[s].kind != StageKind::Replace) continue;
    std::vector<Kind> order;
    size_t last = 0;  // the stage's last call
    for (size_t i = 0; i < base->calls.size(); ++i) {
      const StagedCall& c = base->calls[i];
      // A replace stage can begin with reading the old file; those calls are not part of the order
      // checked here.
      if (c.stage != s || c.kind == Kind::DataOpen || c.kind == Kind::DataRead ||
          c.kind == Kind::DataClose) {
        continue;
      }
      last = i;
      // Repeats in a row count once, so a copy written with three write calls still gives a single
      // TempWrite.
      if (order.empty() || order.back() != c.kind) order.push_back(c.kind);
    }
    const std::string& file = base->stages[s].file;
    const std::string dir = file.substr(0, file.rfind('/'));
    EXPECT_LT(last, commit) << "stage " << s << ": " << base->stages[s]
                            << " is not on disk before the journal goes";
    // Two files renamed together into data with one sync credited to the second: the first shows
    // the short order and notes data as not yet synced, the second shows the full order and sets
    // it to true.
    if (order == renamedOnly) {
      synced.emplace(dir, false);
      continue;
    }
    EXPECT_EQ(order, replaceOrder) << "stage " << s << ": " << base->stages[s];
    // The sync serves the renames before it.
    synced[dir] = true;
  }
  for (const auto& [dir, done] : synced) {
    EXPECT_TRUE(done) << "no directory sync after the renames into " << dir;
  }
}

// Confirms that the injected run met the intended call. It classifies the new log afresh, finds
// the call by name and ordinal, and expects the same kind and file as in the baseline; a
// difference means the run had already taken another path. After a kill, that call must also be
// the last in the log and have no result.
void ExpectHit(const TracedRun& run, const std::string& root, const StagedCall& target,
                      bool kill) {
  std::vector<PathCall> calls = ClassifyCalls(run.log, root);
  const PathCall* hit = nullptr;
  for (const PathCall& pc : calls) {
    if (pc.call.name == target.call.name && pc.call.ordinal == target.call.ordinal) hit = &pc;
  }
  ASSERT_NE(hit, nullptr) << "the injected run never made the call";
  EXPECT_EQ(hit->kind, target.kind) << hit->call.line;
  EXPECT_EQ(hit->file, target.file) << hit->call.line;
  if (kill) {
    EXPECT_TRUE(run.log.killed);
    EXPECT_TRUE(hit->call.unfinished) << hit->call.line;
    EXPECT_EQ(run.log.calls.back().line, hit->call.line) << "the process went on after the kill";
  } else {
    EXPECT_TRUE(hit->call.injected) << hit->call.line;
  }
}

// The state in which the replacements of all stages below the given one are done. With stages read
// a, replace a, replace b, stage 2 gives a new and b old. The stage may be one past the last, as
// StageReached can return. A replaced file must be among the captured ones, else at() throws.
FileState ReplacedBefore(const Baseline& base, size_t stage) {
  FileState state = base.before;
  for (size_t s = 0; s < stage && s < base.stages.size(); ++s) {
    if (base.stages[s].kind == StageKind::Replace) {
      state[base.stages[s].file] = base.after.at(base.stages[s].file);
    }
  }
  return state;
}

// Once the rename is done the file is new, though its directory calls still belong to the same
// stage. A directory sync of stage 1 thus gives 2, so that ReplacedBefore counts stage 1 as done.
size_t StageReached(const StagedCall& c) { return c.afterRename ? c.stage + 1 : c.stage; }

FileState ReplacedBefore(const Baseline& base, const StagedCall& c) {
  return ReplacedBefore(base, StageReached(c));
}

// Goes by single renames instead of whole stages, which matters when several copies are written
// first and renamed together. At the rename of b after that of a, a is new and b is old. The walk
// stops before c, so c itself counts as not done.
FileState RenamedBefore(const Baseline& base, const StagedCall& c) {
  FileState state = base.before;
  for (const StagedCall& earlier : base.calls) {
    if (earlier.call.name == c.call.name && earlier.call.ordinal == c.call.ordinal) break;
    if (earlier.kind == Kind::TempRename) state[earlier.file] = base.after.at(earlier.file);
  }
  return state;
}

// Compares the last path component alone, so absolute and relative paths both work. A new copy of
// the journal does not match; callers pass it through TempFileOf first.
bool IsJournal(const std::string& path) {
  const size_t slash = path.rfind('/');
  return path.substr(slash == std::string::npos ? 0 : slash + 1) == kJournalName;
}

// Replays the calls before c: renaming a new copy into place puts the journal there, unlinking it
// takes it away. c itself is not counted.
bool JournalStandsAt(const Baseline& base, const StagedCall& c) {
  bool named = false;
  for (const StagedCall& earlier : base.calls) {
    if (earlier.call.name == c.call.name && earlier.call.ordinal == c.call.ordinal) break;
    if (earlier.kind == Kind::TempRename && IsJournal(earlier.file)) named = true;
    if (earlier.kind == Kind::JournalRemove) named = false;
  }
  return named;
}

// Unlike a false from JournalStandsAt, which also covers the time before the journal exists, true
// here means that the removal has already happened.
bool JournalRemovedBefore(const Baseline& base, const StagedCall& c) {
  for (const StagedCall& earlier : base.calls) {
    if (earlier.call.name == c.call.name && earlier.call.ordinal == c.call.ordinal) break;
    if (earlier.kind == Kind::JournalRemove) return true;
  }
  return false;
}

// Picks the error to inject for a kind of call. 0 means that SweepFaults leaves the call out, as
// for closing a file that was read, closing a directory or removing a new copy.
int ErrnoFor(Kind kind) {
  switch (kind) {
    case Kind::DataOpen: return EACCES;
    case Kind::DataRead: return EIO;
    case Kind::TempCreate: return ENOSPC;
    case Kind::TempWrite: return ENOSPC;
    case Kind::TempSync: return EIO;
    case Kind::TempChmod: return EPERM;
    case Kind::TempClose: return EIO;
    case Kind::TempRename: return EACCES;
    case Kind::BackupRename: return EACCES;
    case Kind::BackupRemove: return EBUSY;
    case Kind::JournalRemove: return EBUSY;
    case Kind::DirOpen: return EACCES;
    case Kind::DirSync: return EIO;
    default: return 0;
  }
}

// The name goes into strace's inject option, so each error that ErrnoFor returns needs its entry
// here.
const char* ErrnoName(int error) {
  switch (error) {
    case EACCES: return "EACCES";
    case EIO: return "EIO";
    case ENOSPC: return "ENOSPC";
    case EPERM: return "EPERM";
    case EBUSY: return "EBUSY";
    default: return "?";
  }
}

// Prints the line and, when NV_FAULT_FIGURES names a file, appends it there, so that lines from
// earlier calls or test programs are kept.
void ReportFigure(const std::string& line) {
  std::cout << line << std::endl;
  const char* path = std::getenv("NV_FAULT_FIGURES");
  if (path != nullptr && path[0] != '\0') std::ofstream(path, std::ios::app) << line << '\n';
}

// Fails one baseline call per run and compares status, output and files with what expect foresees.
// Calls without an error to inject, or for which expect returns nothing, are skipped and not
// counted; the return value is the number of runs made, which lets a caller notice a sweep that
// tested nothing.
int SweepFaults(const Scenario& sc, const Baseline& base, const FaultExpectation& expect) {
  int injected = 0;
  for (const StagedCall& c : base.calls) {
    const int error = ErrnoFor(c.kind);
    if (error == 0) continue;
    TempTree tree;
    Prepare(sc, tree);
    // Asked after Prepare and before the run, so expect sees the tree in its starting state.
    std::optional<Outcome> want = expect(c, error, tree);
    if (!want) continue;
    SCOPED_TRACE(Describe(c, base.stages) + " fails with " + ErrnoName(error));
    TracedRun run = RunTraced(sc, tree,
                              c.call.name + ":error=" + ErrnoName(error) +
                                  ":when=" + std::to_string(c.call.ordinal));
    ++injected;
    ExpectHit(run, tree.Root(), c, false);
    EXPECT_EQ(run.result.status, want->status);
    EXPECT_EQ(run.result.out, want->out);
    EXPECT_EQ(run.result.err, want->err);
    ExpectState(Capture(sc, tree), want->files);
    // A failed run must also clear away its own new copies and backups, unless the wanted state
    // lists them.
    EXPECT_EQ(StrayFiles(sc, tree, want->files), std::set<std::string>{});
  }
  return injected;
}

// Kills the program at each baseline call in turn, checks what is on disk, then runs it again in
// the same tree and checks that it settles. Unlike SweepFaults it leaves out no kind of call.
// Returns the number of kill points.
int SweepCrashes(const Scenario& sc, const Baseline& base, const CrashExpectation& expect) {
  int points = 0;
  for (const StagedCall& c : base.calls) {
    SCOPED_TRACE("killed at " + Describe(c, base.stages));
    TempTree tree;
    Prepare(sc, tree);
    TracedRun run = RunTraced(
        sc, tree, c.call.name + ":signal=KILL:when=" + std::to_string(c.call.ordinal));
    ++points;
    ExpectHit(run, tree.Root(), c, true);
    // 128 plus the signal number is the usual status for a process ended by a signal; SIGKILL is
    // 9, giving 137.
    EXPECT_EQ(run.result.status, 128 + 9) << run.result.out << run.result.err;

    // afterKillAt sees the exact call and is preferred. afterKill gets just the stage reached,
    // which is not enough when renames of several stages are grouped.
    const FileState killed =
        expect.afterKillAt ? expect.afterKillAt(c) : expect.afterKill(StageReached(c));
    ExpectState(Capture(sc, tree), killed);
    // Beside them at most the new copies and the backups of the run's files.
    const std::set<std::string> leftovers = StrayFiles(sc, tree, killed);
    // And the journal, or a new copy of it, which the next run acts on.
    for (const std::string& name : leftovers) {
      // For a name that is neither a new copy nor a backup this is empty, which matches no file of
      // the scenario, so the check below reports it.
      const std::string of = !TempFileOf(name).empty() ? TempFileOf(name) : BackupFileOf(name);
      if (IsJournal(name) || IsJournal(of)) continue;
      EXPECT_NE(std::find(sc.files.begin(), sc.files.end(), of), sc.files.end())
          << name << " is neither a new copy nor a backup of a file of the run";
    }

    // Runs between the kill and the next run, for scenarios that need a step of their own before
    // the program is started again.
    if (expect.recover) expect.recover(tree);
    RunResult rerun = RunPlain(sc, tree);
    // The hook that sees the exact call comes first, then the one by stage; with neither, the
    // rerun must end as a default RerunEnd says.
    const RerunEnd end = expect.rerunEndAt ? expect.rerunEndAt(c)
                         : expect.rerunEnd ? expect.rerunEnd(StageReached(c))
                                           : RerunEnd{};
    EXPECT_EQ(rerun.status, end.status) << rerun.out << rerun.err;
    EXPECT_EQ(rerun.out, "");
    EXPECT_EQ(rerun.err, end.err);
    // The settled state may depend on what the kill left, so the expectation gets both the stage
    // reached and the killed state.
    const FileState settled = expect.afterRerun(StageReached(c), killed);
    ExpectState(Capture(sc, tree), settled);
    // The next run, holding the model's lock, removes what the killed one
    // left, and leaves nothing of its own.
    EXPECT_EQ(StrayFiles(sc, tree, settled), std::set<std::string>{})
        << "the next run left files behind, or kept the killed run's";
    if (expect.afterRerunCheck) expect.afterRerunCheck(tree);
  }
  return points;
}

// HasFailure covers the current test up to this moment, non-fatal failures included, so this
// belongs after the sweeps it sums up.
std::string Verdict() {
  return ::testing::Test::HasFailure() ? "SOME FAILED" : "all held";
}

}  // namespace faults
