#include "label_checks.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "driver_labels.h"
#include "install_paths.h"
#include "param_table.h"

namespace {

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

}  // namespace

std::string RefusedGeometry(const HeadParameters& head, const LabelRequest& request,
                            const LabelGeometry& geometry) {
  std::string refused = MarginProblem(head, geometry);
  if (refused.empty()) refused = LengthProblem(request);
  if (refused.empty()) refused = ImpossibleGeometry(geometry, request.media_type);
  return refused;
}

std::string RefusedName(const std::string& name) {
  // The name also names the label's media record in customtape/.
  if (!IsRecordName(name)) return "the name cannot name a file of its own";
  const ParamEntry& sizes = kInitialNvParams[kRowMediaSize];
  for (int item = 0; item < sizes.nItemCount; ++item) {
    const char* size = sizes.ppszCmdItem[item];
    if (name.size() == std::strlen(size) && strcasecmp(name.c_str(), size) == 0) {
      return std::string("the name is that of the built-in media size ") + size;
    }
  }
  return "";
}
