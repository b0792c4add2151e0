// Runs a tool under strace on a fresh installation tree, either to learn
// which system calls its write path makes or to make one of them fail or
// kill the tool there, and compares the data files afterwards with what
// they must hold.
//
// Nothing here knows call counts: a normal traced run lists the calls on the
// write path and their ordinals per system call, and every injected run
// targets one of them. Only the tool's own process is traced (no -f), so a
// program it starts is neither traced nor injected.
#ifndef TESTS_FAULTS_STRACE_SWEEP_H
#define TESTS_FAULTS_STRACE_SWEEP_H

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_tree.h"

namespace faults {

inline constexpr char kStracePath[] = "/usr/bin/strace";

// Every call that could touch a data file. Calls the parser does not expect
// on a data file (writev, renameat, ...) are traced too, so that a change in
// how the tools write shows up as a test failure rather than a blind spot.
inline constexpr char kTracedCalls[] =
    "openat,open,creat,read,readv,write,writev,pwrite64,fsync,fdatasync,fchmod,close,"
    "rename,renameat,renameat2,unlink,unlinkat,link,linkat,flock";

// The tests cannot mean anything without strace: fail, never skip.
void RequireStrace();

// ---------------------------------------------------------------------------
// The strace log

struct TracedCall {
  std::string name;
  int ordinal = 0;  // 1 for the first call of this name in the process
  int fd = -1;      // first argument of calls on a descriptor
  std::vector<std::string> paths;
  std::string flags;       // open flags of openat
  long result = 0;
  int ResultFd() const { return static_cast<int>(result); }  // what an open returned
  bool unfinished = false; // "= ?": the process died in the call
  bool injected = false;
  std::string line;
};

struct TraceLog {
  std::vector<TracedCall> calls;
  bool killed = false;
};

int Byte(char c);

// A C string literal as strace prints it, starting at text[pos] == '"'.
std::string ReadQuoted(const std::string& text, size_t& pos);

bool IsPathCall(const std::string& name);

TraceLog ParseTrace(const std::string& text);

// ---------------------------------------------------------------------------
// Calls on the write path

enum class Kind {
  DataOpen,       // a data file opened for reading
  DataRead,
  DataClose,
  TempCreate,     // the new copy created beside its file, O_CREAT|O_EXCL
  TempWrite,
  TempSync,
  TempChmod,
  TempClose,
  TempRename,     // the new copy takes the file's name
  TempRemove,     // the new copy thrown away
  BackupRename,   // file -> file.old, or a second name linked to the file
  BackupRestore,  // the backup renamed back over the file
  BackupRemove,   // the backup removed
  JournalRemove,  // the change's journal removed: the change stands
  DirOpen,        // the file's directory opened to sync a rename in it
  DirSync,
  DirClose,
  Unexpected,     // a call on a data file the tests do not know how to judge
};

const char* KindName(Kind kind);

struct PathCall {
  TracedCall call;
  Kind kind = Kind::Unexpected;
  std::string file;  // the data file concerned, relative to the tree's root
};

// The file whose new copy path is ("<dir>/.<name>.nvlabelkit-tmp-XXXXXX"
// is a new copy of "<dir>/<name>"); "" for any other path.
std::string TempFileOf(const std::string& path);

// The file whose backup path is ("<dir>/.<name>.nvlabelkit-old-XXXXXX"),
// or "" when it is no backup.
std::string BackupFileOf(const std::string& path);

// The calls of the log that concern files under root, classified.
std::vector<PathCall> ClassifyCalls(const TraceLog& log, const std::string& root);

// ---------------------------------------------------------------------------
// Stages: what a run does to one file at a time

enum class StageKind { Read, Replace, Backup, RemoveBackup, RemoveJournal };

// The journal a change keeps in the model's directory while under way.
inline constexpr char kJournalName[] = ".nvlabelkit-journal";
bool IsJournal(const std::string& path);

struct Stage {
  StageKind kind;
  std::string file;
  bool operator==(const Stage& other) const { return kind == other.kind && file == other.file; }
};

std::ostream& operator<<(std::ostream& os, const Stage& stage);

struct StagedCall : PathCall {
  size_t stage = 0;
  // The stage's file has taken its new contents before this call (the sync
  // of its directory after the rename).
  bool afterRename = false;
};

std::string Describe(const StagedCall& c, const std::vector<Stage>& stages);

// Groups the calls into stages, in the order they happen: a data file
// opened and closed again was read; one whose new copy is created while it
// is open, or a new copy created on its own, is replaced.
std::vector<StagedCall> GroupStages(const std::vector<PathCall>& calls,
                                           std::vector<Stage>& stages);

// ---------------------------------------------------------------------------
// Scenarios and file states

// Contents by path relative to the tree's root; nullopt: the file is absent.
using FileState = std::map<std::string, std::optional<std::string>>;

struct Scenario {
  std::string title;                   // used in the printed figures
  std::string tool;                    // the built executable
  std::string program;                 // the name it runs under
  std::vector<std::string> args;
  std::string dataDir;                 // where the run may leave files
  std::vector<std::string> files;      // the files compared after each run
  std::function<void(const TempTree&)> populate;
  std::vector<Stage> stages;           // what a normal run does, in order
  // Label identifiers the tree holds at the start. When given, any other
  // identifier in the files is one the run made from the clock and is
  // replaced by kNewId before comparing.
  std::vector<std::string> knownIds;
  // Set for every run of the tool, on top of the installation root.
  std::map<std::string, std::string> env;
};

inline constexpr char kNewId[] = "NvL<new>";

std::string ProgramPath(const Scenario& sc, const TempTree& tree);

void Prepare(const Scenario& sc, const TempTree& tree);

// Replaces clock-made identifiers by kNewId; adds a failure when the files
// hold more than one such identifier (lines of an earlier run left behind).
void NormaliseIds(const Scenario& sc, FileState& state);

FileState Capture(const Scenario& sc, const TempTree& tree);

void ListFiles(const TempTree& tree, const std::string& dir, std::set<std::string>& out);

// Files under the data directory that `expected` does not account for.
std::set<std::string> StrayFiles(const Scenario& sc, const TempTree& tree,
                                        const FileState& expected);

void ExpectState(const FileState& actual, const FileState& expected);

std::string Joined(const std::set<std::string>& names);

// ---------------------------------------------------------------------------
// Running

struct TracedRun {
  RunResult result;
  TraceLog log;
};

// Runs the scenario's command under strace; `inject` is an inject=
// expression or empty.
TracedRun RunTraced(const Scenario& sc, const TempTree& tree, const std::string& inject);

// A normal run without strace, as a user would make it.
RunResult RunPlain(const Scenario& sc, const TempTree& tree);

struct Baseline {
  std::vector<Stage> stages;
  std::vector<StagedCall> calls;
  FileState before;
  FileState after;
};

// Traces a normal run: it must succeed silently, go through the scenario's
// stages in order, and replace each file by create, write, sync, mode,
// close and rename, then sync the directory, in that order, all of it
// before the journal goes.
void TraceNormalRun(const Scenario& sc, Baseline* base);

// The call with the target's name and ordinal in an injected run's log must
// be the same call on the same file, and the one that was hit.
void ExpectHit(const TracedRun& run, const std::string& root, const StagedCall& target,
                      bool kill);

// What an injected failure must lead to.
struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
  FileState files;
};

// The files after the stages before `stage` are done: each file those
// stages replaced holds its new contents, every other file its old ones.
FileState ReplacedBefore(const Baseline& base, size_t stage);

// The stage whose start the files are in when call c fails or the run is
// killed there, unless the tool undoes something: c's own stage, or the
// next one once c's file has taken its new contents.
size_t StageReached(const StagedCall& c);

// The files when call c fails and the tool leaves everything done so far.
FileState ReplacedBefore(const Baseline& base, const StagedCall& c);

// The files when the run is killed at call c (before it happens): each
// file whose new contents took its name by an earlier call holds them,
// every other file its old ones. Unlike the stages, this holds also where a
// new copy is written early and named late.
FileState RenamedBefore(const Baseline& base, const StagedCall& c);

// Whether the run had named its journal before call c and not yet
// removed it: a kill at c leaves a change for the next run to take back.
bool JournalStandsAt(const Baseline& base, const StagedCall& c);

// Whether the run had removed its journal before call c: the change stood.
bool JournalRemovedBefore(const Baseline& base, const StagedCall& c);

// The error each kind of call is made to fail with; 0 for calls that are
// not failed on purpose (closing a file that was only read, and the calls
// that only a failure makes).
int ErrnoFor(Kind kind);

const char* ErrnoName(int error);

void ReportFigure(const std::string& line);

// Makes every call that `expect` has an outcome for fail in turn, each on a
// fresh tree, and checks status, output, files and that nothing is left
// beside them. `expect` gets the call, its error and the run's tree (for
// paths in messages); nullopt leaves the call out. Returns the number of
// faults injected.
using FaultExpectation =
    std::function<std::optional<Outcome>(const StagedCall&, int, const TempTree&)>;

int SweepFaults(const Scenario& sc, const Baseline& base, const FaultExpectation& expect);

// Kills the tool at every call on the write path in turn (on entry: the call
// does not happen), each on a fresh tree. `afterKill` gives the files for
// the stage the kill fell in (StageReached: a kill after a rename falls at
// the start of the next stage, which may be one past the last); at most one
// new copy of that stage's file may be left beside them. Then `recover`
// does what the documentation tells a user to do, if anything, and a
// normal run of the same command must end as `rerunEnd` says (by default:
// succeed silently), leave `afterRerun` (given that stage and the files
// after the kill), and add no file of its own. Returns the number of crash
// points.
struct RerunEnd {
  int status = 0;
  std::string err;
};
struct CrashExpectation {
  std::function<FileState(size_t stage)> afterKill;
  // In place of afterKill: the files for the very call the kill fell on.
  std::function<FileState(const StagedCall& call)> afterKillAt;
  std::function<void(const TempTree&)> recover;
  std::function<FileState(size_t stage, const FileState& afterKill)> afterRerun;
  std::function<RerunEnd(size_t stage)> rerunEnd;
  // In place of rerunEnd: the end for the very call the kill fell on.
  std::function<RerunEnd(const StagedCall& call)> rerunEndAt;
  // Further checks once the next run is done (what it left elsewhere).
  std::function<void(const TempTree&)> afterRerunCheck;
};

int SweepCrashes(const Scenario& sc, const Baseline& base, const CrashExpectation& expect);

// "held" when the test has seen no failure so far.
std::string Verdict();

}  // namespace faults

#endif
