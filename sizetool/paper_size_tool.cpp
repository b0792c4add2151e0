#include "paper_size_tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "add_label.h"
#include "custom_tape_record.h"
#include "debugtool.h"
#include "installpaths.h"
#include "label_request.h"
#include "modellock.h"
#include "paper_models.h"
#include "paper_options.h"
#include "print_usage.h"
#include "remove_label.h"
#include "textcopy.h"

namespace {

constexpr int kFailed = -1;

// Both tools rewrite the model's files: hold the model's lock for the rest
// of the run. A model without inf/ has nothing to protect; the stages then
// report the missing files themselves.
bool LockModel(const char* model) {
  std::string dir = ModelInfDir(model);
  if (LockModelDirectory(dir) >= 0 || errno == ENOENT || errno == ENOTDIR) return true;
  std::printf("Cannot lock '%s': %s\n", dir.c_str(), std::strerror(errno));
  return false;
}

void PrintFailedHeader() { std::puts("  Error: New custom paper failed.\n"); }

// The label's side margins must keep the print head's printable width on
// the label. Returns false after printing the allowed range.
bool MarginsFit(const LabelRequest& request, const LabelGeometry& geometry) {
  float printable = static_cast<float>(static_cast<double>(request.head_width) /
                                       request.resolution * 25.4);
  if (!(geometry.width_mm > printable)) return true;  // also when printable is not a number
  float smallest = static_cast<float>((geometry.width_mm - printable) * 0.5);
  float largest = static_cast<float>(smallest + printable * 0.5);
  if (geometry.left_mm < smallest || geometry.left_mm > largest || geometry.right_mm < smallest ||
      geometry.right_mm > largest) {
    PrintFailedHeader();
    std::puts("  Margin value error:");
    std::printf("    The Left Margin [-l] / Right Margin [-r] 's range is %.1fmm-%.1fmm\n",
                smallest, largest);
    return false;
  }
  return true;
}

bool LengthFits(const LabelRequest& request) {
  bool tape = request.media_type == 0;
  if (tape ? request.length >= 12 : static_cast<double>(request.length) >= 6.4) return true;
  PrintFailedHeader();
  std::puts("  Ppaer length(-h) is too small:");
  std::puts(tape ? "    The paper minimum length  is 12 mm !!" : "    The paper minimum length is 6.4 mm !!");
  return false;
}

}  // namespace

int PaperSizeToolMain(int argc, char** argv) {
  NvPrint("paper_size_tool", "main");
  LabelRequest request = {};
  LabelGeometry geometry = {};
  OptionMarks marks;
  const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "";

  bool model_found = false;
  if (argc % 2 == 1) {
    const char* model = FindPaperModel(program);
    if (model == nullptr) {
      std::printf("%s is invalid.\n\n", program);
      return 0;
    }
    CopyCut(request.model_name, sizeof request.model_name, model);
    model_found = true;
  }
  if (argc > 2 && model_found && !ReadOptionPairs(argc, argv, request, geometry, marks)) {
    PrintUsage(request);
    return 0;
  }

  bool incomplete = !model_found || !marks.printer_given ||
                    (marks.add_requested &&
                     (marks.delete_requested || !marks.width_given || !marks.length_given)) ||
                    (!marks.add_requested && !marks.delete_requested) ||
                    (request.media_type == 2 && (!marks.mark_given || !marks.mark_offset_given));
  if (incomplete) {
    PrintUsage(request);
    return 0;
  }

  if (!LockModel(request.model_name)) return kFailed;
  headparam(request);
  const bool adding = marks.add_requested;
  if (adding && (!MarginsFit(request, geometry) || !LengthFits(request))) return 0;

  geometry.resolution = request.resolution;
  geometry.head_width = request.head_width;
  CustomTapeRecord record = {};
  MakeCustomTape(record, geometry, request.media_type, request.energy_rank, marks.energy_given,
                 request.st_value, request.sd_value);
  // A label without its media record must not pass for a complete one.
  int status = 0;
  if (adding && WriteCustomTapeFile(request.model_name, request.label_name, record) != 0) {
    status = kFailed;
  }

  int removed = RemoveLabel(request, geometry);
  if (removed == kLabelFileFailed) {
    std::printf("%s\n", std::strerror(errno));
    return kFailed;
  }
  if (removed == kLabelSiblingFailed) return kFailed;
  if (!adding) return status;
  if (AddLabel(request, geometry) != kLabelDone) return kFailed;
  return status;
}
