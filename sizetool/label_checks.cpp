#include "label_checks.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "driver_labels.h"
#include "install_paths.h"
#include "param_table.h"

namespace {

const char kFailedHeader[] = "  Error: New custom paper failed.\n\n";

// A refusal: why, in one line, and the report for standard output.
Status Refused(const std::string& why, const std::string& report = "") {
  return Status::Failed(0, why).WithReport(report);
}

// The label's side margins must keep the print head's printable width on
// the label; the report gives the allowed range. Without a resolution
// there is no head to check against.
Status CheckMargins(const HeadParameters& head, const LabelGeometry& geometry) {
  if (head.resolution == 0) return Status::Ok();
  float printable = static_cast<float>(static_cast<double>(head.head_width) /
                                       head.resolution * 25.4);
  if (!(geometry.width_mm > printable)) return Status::Ok();  // also when printable is not a number
  float smallest = static_cast<float>((geometry.width_mm - printable) * 0.5);
  float largest = static_cast<float>(smallest + printable * 0.5);
  if (geometry.left_mm >= smallest && geometry.left_mm <= largest &&
      geometry.right_mm >= smallest && geometry.right_mm <= largest) {
    return Status::Ok();
  }
  char range[128];
  std::snprintf(range, sizeof range, "%.1fmm-%.1fmm", smallest, largest);
  return Refused(std::string("the left and right margins must lie within ") + range,
                 std::string(kFailedHeader) + "  Margin value error:\n" +
                     "    The Left Margin [-l] / Right Margin [-r] 's range is " + range + "\n");
}

// The whole millimetres of the length against the medium's minimum.
Status CheckLength(const LabelRequest& request) {
  bool tape = request.media_type == 0;
  if (tape ? request.length >= 12 : static_cast<double>(request.length) >= 6.4) {
    return Status::Ok();
  }
  // "Ppaer" and the two blanks of the tape line are the report's own text:
  // scripts compare it byte for byte, so it stays as it is.
  return Refused(std::string("the length must be at least ") + (tape ? "12 mm" : "6.4 mm"),
                 std::string(kFailedHeader) + "  Ppaer length(-h) is too small:\n" +
                     (tape ? "    The paper minimum length  is 12 mm !!\n"
                           : "    The paper minimum length is 6.4 mm !!\n"));
}

// A label the checks above let through but that no printer can print on:
// margins that leave nothing of it, or a media type that does not exist.
Status CheckPrintable(const LabelGeometry& geometry, int32_t media_type) {
  if (geometry.left_mm + geometry.right_mm >= geometry.width_mm) {
    return Refused("the left and right margins (" + MillimetreText(geometry.left_mm) + " + " +
           MillimetreText(geometry.right_mm) + " mm) leave nothing of the width (" +
           MillimetreText(geometry.width_mm) + " mm)");
  }
  if (geometry.top_mm + geometry.bottom_mm >= geometry.length_mm) {
    return Refused("the top and bottom margins (" + MillimetreText(geometry.top_mm) + " + " +
           MillimetreText(geometry.bottom_mm) + " mm) leave nothing of the length (" +
           MillimetreText(geometry.length_mm) + " mm)");
  }
  if (media_type < 0 || media_type > 2) {
    return Refused("the media type " + std::to_string(media_type) +
                   " is none of 0 (continuous tape), 1 (die-cut labels) and 2 (media with marks)");
  }
  return Status::Ok();
}

}  // namespace

Status CheckGeometry(const HeadParameters& head, const LabelRequest& request,
                     const LabelGeometry& geometry) {
  Status status = CheckMargins(head, geometry);
  if (status.ok()) status = CheckLength(request);
  if (status.ok()) status = CheckPrintable(geometry, request.media_type);
  return status;
}

Status CheckNewName(const std::string& name) {
  // The name also names the label's media record in customtape/.
  if (!IsRecordName(name)) return Refused("the name cannot name a file of its own");
  const ParamEntry& sizes = kInitialNvParams[kRowMediaSize];
  for (int item = 0; item < sizes.nItemCount; ++item) {
    const char* size = sizes.ppszCmdItem[item];
    if (name.size() == std::strlen(size) && strcasecmp(name.c_str(), size) == 0) {
      return Refused(std::string("the name is that of the built-in media size ") + size);
    }
  }
  return Status::Ok();
}
