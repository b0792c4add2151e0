/*
 * Builds a model's data tree on disk, runs the paper size tool against it and turns what the run
 * left behind into values tests can compare. A test first writes the standard files, which also
 * links in a recorder as the sibling; each run gets the tree's root and the record path through
 * its environment. The record files are then parsed back into calls and requests, and snapshots
 * taken before a run are compared afterwards. Record files and custom tape files outlive a run, so
 * cases sharing one test must reset between them.
 */
#include "sizetool_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

const std::string kSizeFunc =
    ReplaceLine(ReferenceFuncWithLabels("NvL053C028A1B2C/Other\n"), "MediaSize=",
                "MediaSize={50X1,58X1,80X1,102X1}");

// The text is replaced over exactly its own length, so the string stays 132 bytes and later
// offsets hold. The millimetre text has 16 bytes before the inch text at 98, which has 18 before
// the feed at 116.
std::string TapeBytes(const TapeFields& f) {
  std::string bytes(132, '\0');
  const std::string header = "\x1b\x69\x55\x77\x01\x3f";
  bytes.replace(0, header.size(), header);
  auto put8 = [&](int offset, int value) { bytes[offset] = static_cast<char>(value & 0xFF); };
  // Low byte first: a length of 300 (0x012C) is stored as 2C 01.
  auto put16 = [&](int offset, int value) {
    put8(offset, value);
    put8(offset + 1, value >> 8);
  };
  put8(6, f.energy);
  put8(7, f.widthMm);
  put16(8, f.lengthMm);
  put16(11, f.headOffset);
  put16(13, f.printableWidth);
  put16(15, f.printableLength);
  bytes.replace(82, f.mmText.size(), f.mmText);
  bytes.replace(98, f.inchText.size(), f.inchText);
  put16(116, f.feed);
  put16(120, f.top);
  put16(122, f.markOffset);
  put16(124, f.mark);
  put8(126, f.mediaType);
  put16(127, f.bottom);
  put8(129, f.st);
  put8(130, f.sd);
  return bytes;
}

std::vector<std::string> SizeToolTest::DataFiles() const {
  return {FuncFile(), PaperInfFile(), RcFile(), ImagingFile(), DimensionFile()};
}

void SizeToolTest::WriteStandardFiles() const {
  tree.Write(FuncFile(), kSizeFunc);
  tree.Write(RcFile(), kSizeRc);
  tree.Write(PaperInfFile(), kSizePaperInf);
  tree.Write(ImagingFile(), kSizeImaging);
  tree.Write(DimensionFile(), kSizeDimension);
  tree.MakeDir(TapeDir());
  InstallSibling(RECORDING_SIBLING_PATH);
}

// Data files are overwritten, not removed first, so a case that puts a directory or FIFO at one of
// their paths has to clear it away itself.
void SizeToolTest::ResetStandardFiles() const {
  ForgetSiblingCalls();
  if (tree.Exists(TapeDir())) {
    for (const std::string& name : tree.List(TapeDir())) {
      unlink(tree.Path(TapeDir() + "/" + name).c_str());
    }
  }
  WriteStandardFiles();
}

void SizeToolTest::InstallSibling(const std::string& executable) const {
  tree.MakeDir(model + "/lpd");
  // symlink() fails on an existing name, so an earlier sibling has to go first; on a fresh tree
  // there is none and the failed unlink does not matter.
  unlink(tree.Path(SiblingFile()).c_str());
  ASSERT_EQ(symlink(executable.c_str(), tree.Path(SiblingFile()).c_str()), 0);
}

void SizeToolTest::InstallSiblingScript(const std::string& body) const {
  // The standard sibling is a link to the recorder; without removing it, writing the script could
  // go through the link and overwrite the recorder itself.
  unlink(tree.Path(SiblingFile()).c_str());
  tree.Write(SiblingFile(), "#!/bin/sh\nRECORDER='" + std::string(RECORDING_SIBLING_PATH) +
                                "'\n" + body + "\n",
             0755);
}

SizeToolTest::Snapshot SizeToolTest::Take(const std::vector<std::string>& files) const {
  Snapshot snapshot;
  for (const std::string& file : files) snapshot[file] = {tree.Read(file), tree.Mode(file)};
  return snapshot;
}

// Looks only at files named in the snapshot; newly created ones are caught by ExpectNoStrayFiles.
void SizeToolTest::ExpectSame(const Snapshot& before) const {
  for (const auto& [file, state] : before) {
    SCOPED_TRACE(file);
    EXPECT_EQ(tree.Read(file), state.first);
    EXPECT_EQ(tree.Mode(file), state.second);
  }
}

void SizeToolTest::ExpectNoStrayFiles() const {
  std::vector<std::string> names = {FuncName(), RcName(), PaperInfName(), "ImagingArea",
                                    "PaperDimension", "customtape"};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(tree.List(InfDir()), names);
  // A missing customtape has already failed the comparison above, so this only avoids listing it.
  if (!tree.Exists(TapeDir())) return;
  for (const std::string& name : tree.List(TapeDir())) {
    EXPECT_TRUE(name[0] != '.' && name.ends_with(".bin")) << name;
  }
}

// Each record line is one call, its arguments separated by 0x1F. An empty argument between two
// separators is kept, but nothing is added after a final separator.
std::vector<SizeToolTest::Call> SizeToolTest::SiblingCalls() const {
  std::vector<Call> calls;
  if (!tree.Exists(RecordFile())) return calls;
  std::stringstream lines(tree.Read(RecordFile()));
  std::string line;
  while (std::getline(lines, line)) {
    Call call;
    std::stringstream args(line);
    std::string arg;
    while (std::getline(args, arg, '\x1f')) call.push_back(arg);
    calls.push_back(call);
  }
  return calls;
}

std::vector<std::string> SizeToolTest::SiblingRequests() const {
  std::vector<std::string> requests;
  if (!tree.Exists(RequestFile())) return requests;
  std::stringstream lines(tree.Read(RequestFile()));
  std::string line;
  while (std::getline(lines, line)) {
    // Newlines within a request are recorded as 0x1E, which keeps one line per call and so the
    // same index as in SiblingCalls.
    std::replace(line.begin(), line.end(), '\x1e', '\n');
    requests.push_back(line);
  }
  return requests;
}

void SizeToolTest::ForgetSiblingCalls() const {
  unlink(tree.Path(RecordFile()).c_str());
  unlink(tree.Path(RequestFile()).c_str());
}

std::string SizeToolTest::SpecIdOf(const Call& call) {
  // Comparing i + 1 keeps an empty call from wrapping the unsigned size, and a trailing -specid
  // without a value yields "".
  for (size_t i = 0; i + 1 < call.size(); ++i) {
    if (call[i] == "-specid") return call[i + 1];
  }
  return "";
}

// For "Wide" at 100 x 20 mm the seven digits are 04, 64 and 014, so "0464014". Width and length
// keep only their low 8 and 12 bits; the last five digits need only be upper-case hex.
void SizeToolTest::ExpectIdFor(const std::string& id, size_t nameLength, int width, int length) {
  ASSERT_EQ(id.size(), 15u) << id;
  EXPECT_EQ(id.substr(0, 3), "NvL") << id;
  for (size_t i = 3; i < id.size(); ++i) {
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(id[i])) || (id[i] >= 'A' && id[i] <= 'F'))
        << id;
  }
  char fields[16];
  std::snprintf(fields, sizeof fields, "%02X%02X%03X", static_cast<unsigned>(nameLength),
                static_cast<unsigned>(width) & 0xFFu, static_cast<unsigned>(length) & 0xFFFu);
  EXPECT_EQ(id.substr(3, 7), fields) << id;
}

std::map<std::string, std::string> SizeToolTest::BaseEnv() const {
  return {{"NV_TAVRIX_ROOT", tree.Root()}, {"SIBLING_RECORD", tree.Path(RecordFile())}};
}

RunResult SizeToolTest::RunAs(const std::string& program, const std::vector<std::string>& args,
                              const std::map<std::string, std::string>& env) const {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::map<std::string, std::string> all = BaseEnv();
  // Assigned after the base values, so the caller's win.
  for (const auto& [name, value] : env) all[name] = value;
  return RunProgram(NVSIZETOOLLPR_PATH, argv, all);
}

RunResult SizeToolTest::RunThroughShell(const std::string& setup,
                                        const std::vector<std::string>& args,
                                        const std::map<std::string, std::string>& env,
                                        int timeoutSeconds) const {
  // Bash takes the argument after the script as $0, and exec -a passes that on as the tool's own
  // name. As exec replaces the shell, limits from setup still apply and the exit status is the
  // tool's.
  std::vector<std::string> argv{"timeout", "-s", "KILL",
                                std::to_string(WatchdogSeconds(timeoutSeconds)),
                                "/bin/bash", "-c",
                                setup + "\nexec -a \"$0\" \"$NVSIZETOOLLPR\" \"$@\"", Program()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::map<std::string, std::string> all = BaseEnv();
  all["NVSIZETOOLLPR"] = NVSIZETOOLLPR_PATH;
  for (const auto& [name, value] : env) all[name] = value;
  return RunProgram("/usr/bin/timeout", argv, all);
}

void SizeToolTest::ExpectUsageText(const std::string& out, const std::string& model,
                                   const std::string& display, const std::string& command) {
  const std::string& head = kSizeToolUsageHead;
  ASSERT_EQ(out.substr(0, head.size()), head) << out;
  // The one line after the fixed head may hold any text; comparison resumes behind its newline.
  // Without the check for npos, adding 1 would wrap to 0 and compare the whole output.
  size_t notice = out.find('\n', head.size());
  ASSERT_NE(notice, std::string::npos);
  EXPECT_EQ(out.substr(notice + 1), SizeToolUsageRest(model, display, command));
}

void SizeToolTest::ExpectUsage(const RunResult& result, const std::string& model,
                               const std::string& display, const std::string& command) {
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  ExpectUsageText(result.out, model, display, command);
}

void SizeToolTest::ExpectUsageError(const RunResult& result, const std::string& model,
                                    const std::string& display, const std::string& problem,
                                    const std::string& command) {
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, problem + "\n");
  ExpectUsageText(result.out, model, display, command);
}

std::string SizeToolTest::FailureLine(bool adding, const std::string& label,
                                      const std::string& why) {
  return std::string("Cannot ") + (adding ? "add" : "delete") + " label '" + label + "': " + why +
         "\n";
}
