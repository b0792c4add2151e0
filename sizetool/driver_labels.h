// The custom labels as the driver's files hold them: the function file's
// entries, in its order, with the geometry of the paper-dimension and
// imaging-area lines and the media type of the media record.
#ifndef DRIVER_LABELS_H
#define DRIVER_LABELS_H

#include <string>
#include <vector>

#include "label_geometry.h"
#include "status.h"

struct DriverLabel {
  std::string id;
  std::string name;
  // Millimetres worked out from the points of the two geometry files;
  // false when either file has no line for the label.
  bool has_geometry = false;
  LabelGeometry geometry{};
  int media_type = -1;  // -S of the media record; -1 when there is none to read
};

// Reads the model's labels. A geometry file or media record that is not
// there leaves what it would give unknown; one that cannot be read fails.
// Entry lines of the function file that do not read (a name length past the
// line's end, an identifier of the wrong shape) go to malformed, when given.
Status ReadDriverLabels(const std::string& model, std::vector<DriverLabel>& labels,
                        std::vector<std::string>* malformed = nullptr);

// The labels of the texts of the function, paper-dimension and
// imaging-area files, without their media types.
void LabelsFromTexts(const std::string& function, const std::string& dimension_text,
                     const std::string& area_text, std::vector<DriverLabel>& labels,
                     std::vector<std::string>* malformed = nullptr);

// The geometry of the label with identifier id, from the first lines of
// the two files' texts that begin with it; false when either has none (or
// not the figures it should).
bool LabelGeometryInTexts(const std::string& id, const std::string& dimension_text,
                          const std::string& area_text, LabelGeometry& geometry);

// -S of the label's media record; -1 when there is none to read.
int MediaTypeOfRecord(const std::string& model, const std::string& name);

// Millimetres with at most two decimals, trailing zeros left out: "62",
// "30.5", "1.25".
std::string MillimetreText(double mm);

#endif
