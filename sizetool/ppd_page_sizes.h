// The custom labels' page sizes in the text of a queue's PPD: each label has
// one entry under *PageSize, *PageRegion, *ImageableArea and *PaperDimension,
// keyed by its identifier and shown under its name. Every other line of the
// PPD is kept byte for byte.
#ifndef PPD_PAGE_SIZES_H
#define PPD_PAGE_SIZES_H

#include <string>

// A label's page size as the PPD gets it; the figures are points, written
// exactly as in the driver's paper-dimension and imaging-area lines.
struct LabelPageSize {
  std::string keyword;  // the label's identifier
  std::string name;     // the label's name, any bytes
  std::string width, length;
  std::string left, top, right, far;  // imaging area, in the driver's order
};

// Whether keyword has the shape of a custom label's identifier: "NvL" and
// twelve upper-case hexadecimal digits.
bool IsLabelIdentifier(const std::string& keyword);

// The PPD with the label's four entries; earlier entries of the same keyword
// are replaced. Each entry goes after the last one of its kind (the page
// size choices before their *CloseUI), else at the end.
std::string AddLabelPageSize(const std::string& ppd, const LabelPageSize& label);

// Removes the entries of every custom label called name (keyword of the
// identifier's shape, translation text equal to name); the PPD's own sizes
// stay even when they share the name. A default that named a removed label
// becomes "80X1" when the PPD has that size, else the first size left.
// Returns how many labels were removed.
int RemoveLabelPageSizes(std::string& ppd, const std::string& name);

#endif
