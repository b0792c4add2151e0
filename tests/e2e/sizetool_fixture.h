// A temporary installation tree with one model's data files and a stand-in
// for the spooler-side sibling, and runs of the paper size tool against it
// under a per-model program name. The functions are in sizetool_fixture.cpp.
#ifndef TESTS_E2E_SIZETOOL_FIXTURE_H
#define TESTS_E2E_SIZETOOL_FIXTURE_H

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "reference_texts.h"
#include "run_program.h"
#include "temp_tree.h"

// The reference function file with one custom label, "Other", and the
// media sizes this tool's tests choose from.
extern const std::string kSizeFunc;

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
std::string TapeBytes(const TapeFields& f);

class SizeToolTest : public ::testing::Test {
 public:
  using Call = std::vector<std::string>;
  // Contents and permission bits of files, by relative path.
  using Snapshot = std::map<std::string, std::pair<std::string, mode_t>>;

 protected:
  std::string model = "kl6112a";

  std::string Program() const { return "nvsizetoollpr_" + model; }
  std::string InfDir() const { return model + "/inf"; }
  // The file whose lock the runs on the model take turns by.
  std::string ModelLockFile() const { return InfDir() + "/" + TempTree::kModelLockName; }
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
  // The standard input of each recorded call that was handed a request.
  static std::string RequestFile() { return RecordFile() + ".in"; }

  // The five data files, in the order a removal rewrites them.
  std::vector<std::string> DataFiles() const;

  // The standard data files, an empty customtape/ and the recording
  // stand-in as the sibling.
  void WriteStandardFiles() const;

  // Back to the standard files between the cases of one test: no record
  // of sibling calls, no custom tape file.
  void ResetStandardFiles() const;

  // Makes `executable` the model's sibling tool (a symbolic link to it).
  void InstallSibling(const std::string& executable) const;

  // A shell script as the sibling; it can hand on to the recording
  // stand-in as "$RECORDER".
  void InstallSiblingScript(const std::string& body) const;

  Snapshot Take(const std::vector<std::string>& files) const;
  Snapshot TakeData() const { return Take(DataFiles()); }
  void ExpectSame(const Snapshot& before) const;

  // The model's data directory holds the data files and customtape/ and
  // nothing else, and customtape/ holds media records only: no temporary
  // copy, second name or journal is left behind.
  void ExpectNoStrayFiles() const;

  // The sibling's calls so far, each as its list of arguments.
  std::vector<Call> SiblingCalls() const;
  // The request on standard input of each of those calls, in the same
  // order ("" for a call whose request is empty).
  std::vector<std::string> SiblingRequests() const;
  // Forgets the calls recorded so far.
  void ForgetSiblingCalls() const;

  static Call RemoveCall(const std::string& printer, const std::string& label) {
    return {"-P", printer, "-d", label, "-show", "1"};
  }
  // The request that takes the label of this identifier out of the queue.
  static std::string RemoveRequest(const std::string& id) { return "remove\t" + id + "\n"; }
  // The identifier an addition call handed to the sibling ("" if none).
  static std::string SpecIdOf(const Call& call);

  // An identifier made for a label: "NvL", then twelve upper-case hex
  // digits, the first seven holding name length, width and length.
  static void ExpectIdFor(const std::string& id, size_t nameLength, int width, int length);

  std::map<std::string, std::string> BaseEnv() const;

  // Runs the tool as nvsizetoollpr_<model>; `env` adds to or overrides
  // the base environment (an empty value removes a variable).
  RunResult Run(const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env = {}) const {
    return RunAs(Program(), args, env);
  }
  RunResult RunAs(const std::string& program, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env = {}) const;

  // Runs the tool through a shell that first runs `setup` (limits), which
  // the tool inherits; killed after `timeoutSeconds`.
  RunResult RunThroughShell(const std::string& setup, const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& env = {},
                            int timeoutSeconds = 30) const;

  // The output is the usage text for the model; without a model, with
  // the program's own name (command) in its examples.
  static void ExpectUsageText(const std::string& out, const std::string& model,
                              const std::string& display, const std::string& command = "");

  // The run printed the usage text for the model, as asked, with status 0.
  static void ExpectUsage(const RunResult& result, const std::string& model,
                          const std::string& display, const std::string& command = "");

  // A usage error: the problem on standard error, the usage text for the
  // model on standard output, status 2.
  static void ExpectUsageError(const RunResult& result, const std::string& model,
                               const std::string& display, const std::string& problem,
                               const std::string& command = "");

  // The line a failed run prints on standard error.
  static std::string FailureLine(bool adding, const std::string& label, const std::string& why);

  TempTree tree;
};

#endif
