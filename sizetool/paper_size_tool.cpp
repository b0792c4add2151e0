#include "paper_size_tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "add_label.h"
#include "custom_tape_record.h"
#include "debug_tool.h"
#include "driver_labels.h"
#include "file_replace.h"
#include "handed_labels.h"
#include "head_parameters.h"
#include "label_change.h"
#include "label_lookup.h"
#include "paper_records.h"
#include "sibling_tool.h"
#include "install_paths.h"
#include "kit_version.h"
#include "label_request.h"
#include "model_lock.h"
#include "models.h"
#include "paper_options.h"
#include "print_usage.h"
#include "queue_labels.h"
#include "status.h"
#include "standard_output.h"
#include "text_copy.h"

namespace {

// Alone after "-P <queue>".
constexpr char kListWord[] = "--list";
constexpr char kSyncWord[] = "--sync";

constexpr int kStatusDone = 0;
constexpr int kStatusRefused = 1;
constexpr int kStatusUsage = 2;
constexpr int kStatusNoModel = 8;
constexpr int kStatusFailed = 255;

// The usage text, then one line on standard error saying what is wrong:
// last, so that it stays on the screen.
int UsageError(const char* program, const char* model, const std::string& problem) {
  PrintUsage(program, model);
  FlushStandardOutput();
  std::fprintf(stderr, "%s\n", problem.c_str());
  return kStatusUsage;
}

// One line on standard error: what the run could not do, and why.
void ReportFailure(const PaperCommand& command, const std::string& why) {
  std::fprintf(stderr, "Cannot %s label '%s': %s\n", command.adding() ? "add" : "delete",
               Printable(command.request.label_name).c_str(), why.c_str());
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
std::string MarginProblem(const HeadParameters& head, const LabelGeometry& geometry) {
  if (head.resolution == 0) return "";
  float printable = static_cast<float>(static_cast<double>(head.head_width) /
                                       head.resolution * 25.4);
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

// A label the checks above let through but that no printer can print on:
// margins that leave nothing of it, or a media type that does not exist.
// Refused with why, naming the figures; "" when it is possible.
std::string ImpossibleGeometry(const LabelGeometry& geometry, int32_t media_type) {
  if (geometry.left_mm + geometry.right_mm >= geometry.width_mm) {
    return "the left and right margins (" + MillimetreText(geometry.left_mm) + " + " +
           MillimetreText(geometry.right_mm) + " mm) leave nothing of the width (" +
           MillimetreText(geometry.width_mm) + " mm)";
  }
  if (geometry.top_mm + geometry.bottom_mm >= geometry.length_mm) {
    return "the top and bottom margins (" + MillimetreText(geometry.top_mm) + " + " +
           MillimetreText(geometry.bottom_mm) + " mm) leave nothing of the length (" +
           MillimetreText(geometry.length_mm) + " mm)";
  }
  if (media_type < 0 || media_type > 2) {
    return "the media type " + std::to_string(media_type) +
           " is none of 0 (continuous tape), 1 (die-cut labels) and 2 (media with marks)";
  }
  return "";
}

// The keyword "lp -o media=" takes, for a person at a terminal; scripts see
// the silence they always saw.
void SayAdded(const PaperCommand& command, const std::string& id) {
  if (isatty(STDERR_FILENO) != 1) return;
  std::fprintf(stderr, "Added '%s' as %s (%s x %s mm) to queue %s\n",
               Printable(command.request.label_name).c_str(), id.c_str(),
               MillimetreText(command.geometry.width_mm).c_str(),
               MillimetreText(command.geometry.length_mm).c_str(),
               Printable(command.request.printer_name).c_str());
}

// The whole file at path; "" when it cannot be read (a directory, say).
std::string FileText(const std::string& path) {
  FILE* fp = std::fopen(path.c_str(), "rb");
  if (fp == nullptr) return "";
  std::string text;
  char block[8192];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, fp)) > 0) text.append(block, got);
  const bool failed = std::ferror(fp) != 0;
  std::fclose(fp);
  return failed ? "" : text;
}

// Whether text holds line (with its line feed) as one of its lines.
bool HoldsLine(const std::string& text, const std::string& line) {
  return text.compare(0, line.size(), line) == 0 || text.find("\n" + line) != std::string::npos;
}

// Whether the label stored as id is exactly what this addition would write:
// its lines in the three geometry files and its media record. The
// comparison is of what would be written, not of the command line.
bool StoredAsWritten(const std::string& model, const std::string& id, const LabelRequest& request,
                     const LabelGeometry& geometry, const CustomTapeRecord& record) {
  const std::string tape = std::string(reinterpret_cast<const char*>(kCustomTapeCommandHeader),
                                       kCommandHeaderSize) +
                           std::string(reinterpret_cast<const char*>(record.bytes),
                                       kCustomTapeRecordSize);
  return HoldsLine(FileText(PaperInfoFilePath(model)), PaperInfoLine(id, request, geometry)) &&
         HoldsLine(FileText(ImagingAreaFilePath(model)), ImagingAreaLine(id, geometry)) &&
         HoldsLine(FileText(PaperDimensionFilePath(model)), PaperDimensionLine(id, geometry)) &&
         FileText(CustomTapeFilePath(model, request.label_name)) == tape;
}

// Gives the queue the stored label when it lacks it (or cannot say); a
// queue that has it is not touched, so no printing job is disturbed.
Status QueueStoredLabel(const LabelRequest& request, const LabelGeometry& geometry,
                        const std::string& id) {
  std::string answer;
  const Status asked =
      RunSiblingTool(SiblingToolPath(request.model_name), {"-P", request.printer_name, "-list"},
                     HandedLabelLine({id, geometry, request.label_name}), answer);
  // "-": no server configured, and so no queue to mend.
  if (asked.ok() && (answer == "yes\n" || answer == "-\n")) return Status::Ok();
  return AddToQueue(request, geometry, id);
}

// A change that failed and could not be taken back whole: what failed on
// the way back, and the command that brings the queue in step again.
void ReportWayBack(const char* program, const PaperCommand& command, const Status& way_back) {
  if (!way_back.failed()) return;
  ReportFailure(command, "taking the change back failed too: " + DescribeFailure(way_back) +
                             "; '" + Printable(program) + " -P " +
                             Printable(command.request.printer_name) +
                             " --sync' brings the queue in step");
}

// Adds or removes the label of a complete command: the driver's files and,
// through the sibling program, the queue, whole or not at all. Holds the
// model's lock in lock from the first change on.
int ChangeLabel(const char* program, const char* model, PaperCommand& command, ModelLock& lock) {
  LabelRequest& request = command.request;
  LabelGeometry& geometry = command.geometry;
  const bool adding = command.adding();
  // Nothing to work on: said in one line, before anything is done. A
  // removal finds no label there, as before.
  const std::string missing = MissingDriverData(model);
  if (!missing.empty()) {
    ReportFailure(command, missing);
    return adding ? kStatusFailed : kStatusRefused;
  }
  const Status locked = LockModel(model, lock);
  if (locked.failed()) {
    ReportFailure(command, DescribeFailure(locked));
    return kStatusFailed;
  }
  // Holding the model exclusively, no live run owns a temporary copy here:
  // those there are leftovers of killed runs.
  if (lock.held()) {
    RemoveLeftoverTemporaries(ModelInfDir(model));
    RemoveLeftoverTemporaries(ModelInfDir(model) + "/customtape");
  }
  HeadParameters head;
  const Status settings = ReadHeadParameters(SettingsFilePath(model), head);
  if (settings.failed()) {
    ReportFailure(command, DescribeFailure(settings));
    return kStatusFailed;
  }
  if (adding) {
    std::string refused = MarginProblem(head, geometry);
    if (refused.empty()) refused = LengthProblem(request);
    if (refused.empty()) refused = ImpossibleGeometry(geometry, request.media_type);
    if (!refused.empty()) {
      ReportFailure(command, refused);
      return kStatusRefused;
    }
  }

  // The driver's lines count dots of the head's resolution and width.
  request.resolution = head.resolution;
  request.head_width = head.head_width;
  geometry.resolution = head.resolution;
  geometry.head_width = head.head_width;
  if (!adding) {
    const ChangeResult removed = DeleteLabelWhole(request);
    if (removed.status.failed()) {
      ReportFailure(command, DescribeFailure(removed.status));
      ReportWayBack(program, command, removed.way_back);
      return kStatusFailed;
    }
    if (removed.status.not_found()) {
      std::fprintf(stderr, "No custom label named '%s'\n", Printable(request.label_name).c_str());
      return kStatusRefused;
    }
    return kStatusDone;
  }

  CustomTapeRecord record = {};
  MakeCustomTape(record, geometry, request.media_type, request.energy_rank,
                 command.Gave(PaperOption::kEnergy), request.st_value, request.sd_value);
  // An earlier label of the name is replaced; one that cannot be looked up
  // could not be replaced whole.
  const std::string func = FunctionFilePath(model);
  const LabelLookup stored = FindLabel(func, request.label_name);
  if (stored.error != 0) {
    ReportFailure(command, DescribeFailure(Status::SystemError(Status::Operation::kAccessFile,
                                                               func, stored.error)));
    return kStatusFailed;
  }
  // The same label again: nothing to write, at most the queue to mend.
  if (stored.found() && StoredAsWritten(model, stored.id, request, geometry, record)) {
    const Status queued = QueueStoredLabel(request, geometry, stored.id);
    if (queued.failed()) {
      ReportFailure(command, DescribeFailure(queued));
      return kStatusFailed;
    }
    SayAdded(command, stored.id);
    return kStatusDone;
  }
  const ChangeResult added = AddLabelWhole(request, geometry, record, stored);
  if (added.status.failed()) {
    ReportFailure(command, DescribeFailure(added.status));
    ReportWayBack(program, command, added.way_back);
    return kStatusFailed;
  }
  SayAdded(command, added.id);
  return kStatusDone;
}

// One run, from the command line on.
int RunPaperSizeTool(int argc, char** argv, ModelLock& lock) {
  NvPrint("paper_size_tool", "main");
  const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  const char* model = FindModelByProgramName(program, Tool::kSizeTool);

  // Alone on the command line, --version and --help are answered at once.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("nvsizetoollpr %s\n", kNvKitVersion);
    return kStatusDone;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    PrintUsage(program, model != nullptr ? model : "");
    return kStatusDone;
  }

  // "-P <queue> --list" and "-P <queue> --sync": the driver's labels
  // against the queue.
  if (argc == 4 && std::strcmp(argv[1], "-P") == 0 && *argv[2] != '\0' &&
      (std::strcmp(argv[3], kListWord) == 0 || std::strcmp(argv[3], kSyncWord) == 0)) {
    const bool listing = std::strcmp(argv[3], kListWord) == 0;
    if (model == nullptr) {
      std::printf("%s is invalid.\n\n", program);
      std::fprintf(stderr, "No printer model code in the program name '%s'\n",
                   Printable(program).c_str());
      return kStatusNoModel;
    }
    const std::string missing = MissingDriverData(model);
    if (!missing.empty()) {
      std::fprintf(stderr, "Cannot %s: %s\n",
                   listing ? "list the labels" : ("sync queue '" + Printable(argv[2]) + "'").c_str(),
                   missing.c_str());
      return kStatusFailed;
    }
    return listing ? ListLabels(model, argv[2], lock) : SyncQueue(model, argv[2], lock);
  }

  if (argc % 2 == 0) {
    if (argc < 2) {
      PrintUsage(program, "");
      return kStatusDone;
    }
    return UsageError(program, model != nullptr ? model : "",
                      "Missing value after '" + Printable(argv[argc - 1], kMaxLabelName) + "'");
  }
  if (model == nullptr) {
    std::printf("%s is invalid.\n\n", program);
    std::fprintf(stderr, "No printer model code in the program name '%s'\n",
                 Printable(program).c_str());
    return kStatusNoModel;
  }
  if (argc == 1) {
    PrintUsage(program, model);
    return kStatusDone;
  }
  PaperCommand command;
  CopyCut(command.request.model_name, sizeof command.request.model_name, model);
  std::string problem;
  if (!ReadPaperCommand(argc, argv, command, problem)) return UsageError(program, model, problem);
  problem = MissingPart(command);
  if (!problem.empty()) return UsageError(program, model, problem);
  return ChangeLabel(program, model, command, lock);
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
