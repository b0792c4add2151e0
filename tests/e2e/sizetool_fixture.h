// A temporary installation tree with one model's data files and a stand-in
// for the spooler-side sibling, and runs of the paper size tool against it
// under a per-model program name.
#ifndef TESTS_E2E_SIZETOOL_FIXTURE_H
#define TESTS_E2E_SIZETOOL_FIXTURE_H

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "reference_texts.h"
#include "run_program.h"
#include "temp_tree.h"

// The reference function file with one custom label, "Other", and the
// media sizes this tool's tests choose from.
inline const std::string kSizeFunc =
    ReplaceLine(ReferenceFuncWithLabels("NvL053C028A1B2C/Other\n"), "MediaSize=",
                "MediaSize={50X1,58X1,80X1,102X1}");

inline const char kOtherId[] = "NvL053C028A1B2C";

// 300 dots per inch and a head of 720 dots: 60.96 mm printable.
inline const char kSizeRc[] =
    "[kl6112a]\n"
    "Copies=1\n"
    "Resolution=300\n"
    "MediaSize=50X1\n"
    "Headwidth=720\n";

// Built-in sizes and the custom label "Other" in the geometry files.
inline const char kSizePaperInf[] =
    "# paper sizes\n"
    "50X1:\t590\t0\n"
    "NvL053C028A1B2C/Other:\t673\t436\n";
inline const char kSizeImaging[] =
    "50X1:\t4.25\t0.00\t137.48\t0.00\n"
    "NvL053C028A1B2C:\t4.25\t8.50\t165.83\t104.88\n";
inline const char kSizeDimension[] =
    "50X1:\t141.73\t0.00\n"
    "NvL053C028A1B2C:\t170.08\t113.39\n";

// The fields of a custom tape file that tests state; every other byte of
// its 132 is 0.
struct TapeFields {
  int energy = 0;
  int widthMm = 0;
  int lengthMm = 0;
  int headOffset = 0;
  int printableWidth = 0;
  int printableLength = 0;
  std::string mmText;
  std::string inchText;
  int feed = 0;
  int top = 0;
  int markOffset = 0;
  int mark = 0;
  int mediaType = 0;
  int bottom = 0;
  int st = 0;
  int sd = 0;
};

// The 132 bytes of a custom tape file: command header, then the record.
inline std::string TapeBytes(const TapeFields& f) {
  std::string bytes(132, '\0');
  const std::string header = "\x1b\x69\x55\x77\x01\x3f";
  bytes.replace(0, header.size(), header);
  auto put8 = [&](int offset, int value) { bytes[offset] = static_cast<char>(value & 0xFF); };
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

class SizeToolTest : public ::testing::Test {
 public:
  using Call = std::vector<std::string>;
  // Contents and permission bits of files, by relative path.
  using Snapshot = std::map<std::string, std::pair<std::string, mode_t>>;

 protected:
  std::string model = "kl6112a";

  std::string Program() const { return "nvsizetoollpr_" + model; }
  std::string InfDir() const { return model + "/inf"; }
  std::string FuncName() const { return "nv" + model + "func"; }
  std::string RcName() const { return "nv" + model + "rc"; }
  std::string PaperInfName() const { return "paperinf" + model + "pt1"; }
  std::string FuncFile() const { return InfDir() + "/" + FuncName(); }
  std::string RcFile() const { return InfDir() + "/" + RcName(); }
  std::string PaperInfFile() const { return InfDir() + "/" + PaperInfName(); }
  std::string ImagingFile() const { return InfDir() + "/ImagingArea"; }
  std::string DimensionFile() const { return InfDir() + "/PaperDimension"; }
  std::string TapeDir() const { return InfDir() + "/customtape"; }
  std::string TapeFile(const std::string& label) const { return TapeDir() + "/" + label + ".bin"; }
  std::string SiblingFile() const { return model + "/lpd/nvsizetoolcups"; }
  static std::string RecordFile() { return "sibling.rec"; }

  // The five data files, in the order a removal rewrites them.
  std::vector<std::string> DataFiles() const {
    return {FuncFile(), PaperInfFile(), RcFile(), ImagingFile(), DimensionFile()};
  }

  // The standard data files, an empty customtape/ and the recording
  // stand-in as the sibling.
  void WriteStandardFiles() const {
    tree.Write(FuncFile(), kSizeFunc);
    tree.Write(RcFile(), kSizeRc);
    tree.Write(PaperInfFile(), kSizePaperInf);
    tree.Write(ImagingFile(), kSizeImaging);
    tree.Write(DimensionFile(), kSizeDimension);
    tree.MakeDir(TapeDir());
    InstallSibling(RECORDING_SIBLING_PATH);
  }

  // Back to the standard files between the cases of one test: no record
  // of sibling calls, no custom tape file.
  void ResetStandardFiles() const {
    unlink(tree.Path(RecordFile()).c_str());
    if (tree.Exists(TapeDir())) {
      for (const std::string& name : tree.List(TapeDir())) {
        unlink(tree.Path(TapeDir() + "/" + name).c_str());
      }
    }
    WriteStandardFiles();
  }

  // Makes `executable` the model's sibling tool (a symbolic link to it).
  void InstallSibling(const std::string& executable) const {
    tree.MakeDir(model + "/lpd");
    unlink(tree.Path(SiblingFile()).c_str());
    ASSERT_EQ(symlink(executable.c_str(), tree.Path(SiblingFile()).c_str()), 0);
  }

  // A shell script as the sibling; it can hand on to the recording
  // stand-in as "$RECORDER".
  void InstallSiblingScript(const std::string& body) const {
    unlink(tree.Path(SiblingFile()).c_str());
    tree.Write(SiblingFile(), "#!/bin/sh\nRECORDER='" + std::string(RECORDING_SIBLING_PATH) +
                                  "'\n" + body + "\n",
               0755);
  }

  Snapshot Take(const std::vector<std::string>& files) const {
    Snapshot snapshot;
    for (const std::string& file : files) snapshot[file] = {tree.Read(file), tree.Mode(file)};
    return snapshot;
  }
  Snapshot TakeData() const { return Take(DataFiles()); }
  void ExpectSame(const Snapshot& before) const {
    for (const auto& [file, state] : before) {
      SCOPED_TRACE(file);
      EXPECT_EQ(tree.Read(file), state.first);
      EXPECT_EQ(tree.Mode(file), state.second);
    }
  }

  // The model's data directory holds the data files and customtape/ and
  // nothing else: no temporary copy is left behind.
  void ExpectNoStrayFiles() const {
    std::vector<std::string> names = {FuncName(), RcName(), PaperInfName(), "ImagingArea",
                                      "PaperDimension", "customtape"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(tree.List(InfDir()), names);
  }

  // The sibling's calls so far, each as its list of arguments.
  std::vector<Call> SiblingCalls() const {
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

  static Call RemoveCall(const std::string& printer, const std::string& label) {
    return {"-P", printer, "-d", label, "-show", "1"};
  }
  // The identifier an addition call handed to the sibling ("" if none).
  static std::string SpecIdOf(const Call& call) {
    for (size_t i = 0; i + 1 < call.size(); ++i) {
      if (call[i] == "-specid") return call[i + 1];
    }
    return "";
  }

  // An identifier made for a label: "NvL", then twelve upper-case hex
  // digits, the first seven holding name length, width and length.
  static void ExpectIdFor(const std::string& id, size_t nameLength, int width, int length) {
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

  std::map<std::string, std::string> BaseEnv() const {
    return {{"NV_TAVRIX_ROOT", tree.Root()}, {"NV_SIBLING_RECORD", tree.Path(RecordFile())}};
  }

  // Runs the tool as nvsizetoollpr_<model>; `env` adds to or overrides
  // the base environment (an empty value removes a variable).
  RunResult Run(const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env = {}) const {
    return RunAs(Program(), args, env);
  }
  RunResult RunAs(const std::string& program, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env = {}) const {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::map<std::string, std::string> all = BaseEnv();
    for (const auto& [name, value] : env) all[name] = value;
    return RunProgram(NVSIZETOOLLPR_PATH, argv, all);
  }

  // Runs the tool through a shell that first runs `setup` (limits), which
  // the tool inherits; killed after `timeoutSeconds`.
  RunResult RunThroughShell(const std::string& setup, const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& env = {},
                            int timeoutSeconds = 30) const {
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

  // The output is the usage text for the model.
  static void ExpectUsageText(const std::string& out, const std::string& model,
                              const std::string& display) {
    const std::string& head = kSizeToolUsageHead;
    ASSERT_EQ(out.substr(0, head.size()), head) << out;
    size_t notice = out.find('\n', head.size());
    ASSERT_NE(notice, std::string::npos);
    EXPECT_EQ(out.substr(notice + 1), SizeToolUsageRest(model, display));
  }

  // The run printed the usage text for the model, as asked, with status 0.
  static void ExpectUsage(const RunResult& result, const std::string& model,
                          const std::string& display) {
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    ExpectUsageText(result.out, model, display);
  }

  // A usage error: the problem on standard error, the usage text for the
  // model on standard output, status 2.
  static void ExpectUsageError(const RunResult& result, const std::string& model,
                               const std::string& display, const std::string& problem) {
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, problem + "\n");
    ExpectUsageText(result.out, model, display);
  }

  // The line a failed run prints on standard error.
  static std::string FailureLine(bool adding, const std::string& label, const std::string& why) {
    return std::string("Cannot ") + (adding ? "add" : "delete") + " label '" + label + "': " + why +
           "\n";
  }

  TempTree tree;
};

#endif
