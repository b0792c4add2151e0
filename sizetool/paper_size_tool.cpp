#include "paper_size_tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "add_label.h"
#include "custom_tape_record.h"
#include "debug_tool.h"
#include "head_parameters.h"
#include "install_paths.h"
#include "kit_version.h"
#include "label_request.h"
#include "model_lock.h"
#include "models.h"
#include "paper_options.h"
#include "print_usage.h"
#include "remove_label.h"
#include "status.h"
#include "standard_output.h"
#include "text_copy.h"

namespace {

constexpr int kStatusDone = 0;
constexpr int kStatusRefused = 1;
constexpr int kStatusUsage = 2;
constexpr int kStatusNoModel = 8;
constexpr int kStatusFailed = 255;

// The usage text, after one line on standard error saying what is wrong.
int UsageError(const LabelRequest& request, const std::string& problem) {
  std::fprintf(stderr, "%s\n", problem.c_str());
  PrintUsage(request);
  return kStatusUsage;
}

// What a request needs and lacks, or "" when it is complete; in the order
// the decision goes.
std::string MissingPart(const LabelRequest& request, const OptionMarks& marks) {
  if (!marks.printer_given) return "-P is required";
  if (marks.add_requested && marks.delete_requested) return "-d and -n cannot be combined";
  if (marks.add_requested && !marks.width_given) return "-w is required with -n";
  if (marks.add_requested && !marks.length_given) return "-h is required with -n";
  if (!marks.add_requested && !marks.delete_requested) return "-n or -d is required";
  if (request.media_type == 2 && !marks.mark_given) return "-m is required with -S 2";
  if (request.media_type == 2 && !marks.mark_offset_given) return "-o is required with -S 2";
  return "";
}

// One line on standard error: what the run could not do, and why.
void ReportFailure(const LabelRequest& request, bool adding, const std::string& why) {
  std::fprintf(stderr, "Cannot %s label '%s': %s\n", adding ? "add" : "delete",
               Printable(request.label_name).c_str(), why.c_str());
}

// Both tools rewrite the model's files: hold the model's lock for the rest
// of the run. A model without inf/ has nothing to protect; the stages then
// report the missing files themselves.
Status LockModel(const char* model, ModelLock& lock) {
  const std::string dir = ModelInfDir(model);
  Status locked = lock.Acquire(dir, kLockExclusive);
  const int error = locked.system_error();
  if (error == ENOENT || error == ENOTDIR) return Status::Ok();
  return locked;
}

void PrintFailedHeader() { std::puts("  Error: New custom paper failed.\n"); }

// The label's side margins must keep the print head's printable width on
// the label. Returns "" when they do, else why not after printing the
// allowed range. Without a resolution there is no head to check against.
std::string MarginProblem(const LabelRequest& request, const LabelGeometry& geometry) {
  if (request.resolution == 0) return "";
  float printable = static_cast<float>(static_cast<double>(request.head_width) /
                                       request.resolution * 25.4);
  if (!(geometry.width_mm > printable)) return "";  // also when printable is not a number
  float smallest = static_cast<float>((geometry.width_mm - printable) * 0.5);
  float largest = static_cast<float>(smallest + printable * 0.5);
  if (geometry.left_mm >= smallest && geometry.left_mm <= largest &&
      geometry.right_mm >= smallest && geometry.right_mm <= largest) {
    return "";
  }
  char range[128];
  std::snprintf(range, sizeof range, "%.1fmm-%.1fmm", smallest, largest);
  PrintFailedHeader();
  std::puts("  Margin value error:");
  std::printf("    The Left Margin [-l] / Right Margin [-r] 's range is %s\n", range);
  return std::string("the left and right margins must lie within ") + range;
}

// The whole millimetres of the length against the medium's minimum.
std::string LengthProblem(const LabelRequest& request) {
  bool tape = request.media_type == 0;
  if (tape ? request.length >= 12 : static_cast<double>(request.length) >= 6.4) return "";
  PrintFailedHeader();
  // "Ppaer" and the two blanks of the tape line are the report's own text:
  // scripts compare it byte for byte, so it stays as it is.
  std::puts("  Ppaer length(-h) is too small:");
  std::puts(tape ? "    The paper minimum length  is 12 mm !!" : "    The paper minimum length is 6.4 mm !!");
  return std::string("the length must be at least ") + (tape ? "12 mm" : "6.4 mm");
}

// Whether anything stands at path. When that cannot be told it is taken
// to be there, so that nothing of an earlier label is ever removed.
bool Exists(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) == 0) return true;
  return errno != ENOENT && errno != ENOTDIR;
}

// One run; holds the model's lock in lock from the first change on.
int RunPaperSizeTool(int argc, char** argv, ModelLock& lock) {
  NvPrint("paper_size_tool", "main");
  LabelRequest request = {};
  LabelGeometry geometry = {};
  OptionMarks marks;
  const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "";

  // Alone on the command line, --version and --help are answered at once.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("nvsizetoollpr %s\n", kNvKitVersion);
    return kStatusDone;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    if (const char* model = FindModelByProgramName(program, Tool::kSizeTool)) {
      CopyCut(request.model_name, sizeof request.model_name, model);
    }
    PrintUsage(request);
    return kStatusDone;
  }

  // The model is looked for only when the options come in complete pairs.
  if (argc % 2 == 0) {
    if (argc < 2) {
      PrintUsage(request);
      return kStatusDone;
    }
    return UsageError(request,
                      "Missing value after '" + Printable(argv[argc - 1], kMaxLabelName) + "'");
  }
  const char* model = FindModelByProgramName(program, Tool::kSizeTool);
  if (model == nullptr) {
    std::printf("%s is invalid.\n\n", program);
    std::fprintf(stderr, "No printer model code in the program name '%s'\n",
                 Printable(program).c_str());
    return kStatusNoModel;
  }
  CopyCut(request.model_name, sizeof request.model_name, model);
  if (argc == 1) {
    PrintUsage(request);
    return kStatusDone;
  }
  std::string problem;
  if (!ReadOptionPairs(argc, argv, request, geometry, marks, problem)) {
    return UsageError(request, problem);
  }
  problem = MissingPart(request, marks);
  if (!problem.empty()) return UsageError(request, problem);

  const bool adding = marks.add_requested;
  const Status locked = LockModel(request.model_name, lock);
  if (locked.failed()) {
    ReportFailure(request, adding, DescribeFailure(locked));
    return kStatusFailed;
  }
  const Status settings = headparam(request);
  if (settings.failed()) {
    ReportFailure(request, adding, DescribeFailure(settings));
    return kStatusFailed;
  }
  if (adding) {
    std::string refused = MarginProblem(request, geometry);
    if (refused.empty()) refused = LengthProblem(request);
    if (!refused.empty()) {
      ReportFailure(request, adding, refused);
      return kStatusRefused;
    }
  }

  geometry.resolution = request.resolution;
  geometry.head_width = request.head_width;
  CustomTapeRecord record = {};
  MakeCustomTape(record, geometry, request.media_type, request.energy_rank, marks.energy_given,
                 request.st_value, request.sd_value);
  // A label without its media record must not pass for a complete one; the
  // label is still recorded, as the rest of the run does not depend on it.
  int status = kStatusDone;
  bool tapeWritten = false;
  bool tapeExisted = true;
  std::string tapePath;
  if (adding) {
    tapePath = CustomTapeFilePath(request.model_name, request.label_name);
    tapeExisted = Exists(tapePath);
    const Status tape = WriteCustomTapeFile(request.model_name, request.label_name, record);
    if (tape.failed()) {
      ReportFailure(request, adding, DescribeFailure(tape));
      status = kStatusFailed;
    } else {
      tapeWritten = true;
    }
  }

  Status result = RemoveLabel(request);
  if (adding && !result.failed()) result = AddLabel(request, geometry);
  if (result.failed()) {
    ReportFailure(request, adding, DescribeFailure(result));
    // The media record of a label that was not made goes again, unless it
    // took the place of an earlier label's.
    if (tapeWritten && !tapeExisted && unlink(tapePath.c_str()) != 0 && errno != ENOENT) {
      ReportFailure(request, adding,
                    DescribeFailure(Status::SystemError(Status::Operation::kRemoveFile, tapePath, errno)));
    }
    return kStatusFailed;
  }
  if (!adding && result.not_found()) {
    std::fprintf(stderr, "No custom label named '%s'\n", Printable(request.label_name).c_str());
    return kStatusRefused;
  }
  return status;
}

}  // namespace

int PaperSizeToolMain(int argc, char** argv) {
  ModelLock lock;
  int status = RunPaperSizeTool(argc, argv, lock);
  // A report or usage text that never reached its reader is no success.
  if (const char* reason = FinishStandardOutput()) {
    std::fprintf(stderr, "Cannot write to standard output: %s\n", reason);
    if (status == 0) status = kStatusFailed;
  }
  return status;
}
