// The reader of the driver's labels (function-file entries with their
// paper-dimension and imaging-area figures) on arbitrary file contents, as
// a user who could write those files would shape them: names that lead out
// of customtape/, name lengths past the line's end, figures of 1e300 or NaN,
// control bytes. Whatever the files hold, a label read has a well-formed,
// distinct identifier, a name of the length its identifier gives without a
// line feed, and geometry only within what a printer takes, which reaches
// the spooler side and reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "custom_tape.h"
#include "driver_labels.h"
#include "fuzz_support.h"
#include "handed_labels.h"
#include "numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The three files, separated by form feeds.
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> texts(3);
  size_t part = 0;
  for (char c : input) {
    if (c == '\f' && part < 2) {
      ++part;
      continue;
    }
    texts[part] += c;
  }
  std::vector<DriverLabel> labels;
  LabelsFromTexts(texts[0], texts[1], texts[2], labels);

  std::set<std::string> ids;
  for (const DriverLabel& label : labels) {
    fuzz::Require(IsLabelIdentifier(label.id), "an identifier has the identifier's shape");
    fuzz::Require(ids.insert(label.id).second, "identifiers are distinct");
    fuzz::Require(label.name.find('\n') == std::string::npos, "a name holds no line feed");
    const int length = HexDigitValue(label.id[3]) * 16 + HexDigitValue(label.id[4]);
    fuzz::Require(label.name.size() == static_cast<size_t>(length),
                  "a name is as long as its identifier says");
    if (!label.has_geometry) continue;
    const LabelGeometry& g = label.geometry;
    for (double mm : {g.width_mm, g.length_mm, g.top_mm, g.bottom_mm, g.left_mm, g.right_mm}) {
      fuzz::Require(std::isfinite(mm) && mm >= -0.01 && mm <= 1000,
                    "figures lie within what a printer takes");
    }
    std::vector<HandedLabel> back;
    const HandedLabel handed = {label.id, label.geometry, label.name};
    fuzz::Require(ReadHandedLabels(HandedLabelLine(handed), back) && back.size() == 1 &&
                      back[0].id == label.id && back[0].name == label.name,
                  "a label handed to the spooler side reads back the same");
  }
  return 0;
}
