// The custom labels' page sizes in the text of a queue's PPD: each label has
// one entry under *PageSize, *PageRegion, *ImageableArea and *PaperDimension,
// keyed by its identifier and shown under its name, and, where the PPD has
// the margin option *NvMargin, the constraint lines for that option. Every
// other line of the PPD is kept byte for byte.
#ifndef PPD_PAGE_SIZES_H
#define PPD_PAGE_SIZES_H

#include <array>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "label_geometry.h"
#include "media_names.h"
#include "ppd_statements.h"
#include "ppd_translation.h"

// A label's page size as the PPD gets it; the figures are points, written
// exactly as the driver's paper-dimension and imaging-area lines round them.
struct LabelPageSize {
  std::string keyword;  // the label's identifier
  std::string name;     // the label's name, UTF-8 (any bytes)
  std::string width, length;
  // *ImageableArea in the PPD's order: lower-left x and y, upper-right x
  // and y, from the page's bottom-left corner.
  std::array<std::string, 4> area;
  int length_mm = 0;  // whole millimetres, for the margin constraints
};

// The page size of the label keyword, shown under name, of this geometry,
// for an addition (the exact geometry) and a sync (the geometry read back
// from the driver's points) alike: *PaperDimension the figures of the
// driver's line, *ImageableArea those of the geometry in hundredths of a
// millimetre where that gives the driver's figures alike (label_geometry.h),
// and the whole millimetres of the length as its figure in points gives it
// back, to the hundredth first (100 mm are 283.46 points, read back as
// 99.9995 mm). A geometry of at most two decimals so gets the same lines
// from both, its constraints the same from any geometry of the same figures.
LabelPageSize PageSizeOf(const std::string& keyword, const std::string& name,
                         const LabelGeometry& geometry);

// The PPD with the label's entries; earlier entries and constraint lines of
// the same keyword are replaced. The name is written in the PPD's
// *LanguageEncoding. Each entry goes after the last one of its kind (the
// page size choices before their *CloseUI), else at the end; constraint
// lines after the PPD's last constraint, else after the margin option.
std::string AddLabelPageSize(const std::string& ppd, const LabelPageSize& label);

// As AddLabelPageSize for each label in turn, the same text, in one pass
// over the PPD: a sync adds thousands.
std::string AddLabelPageSizes(const std::string& ppd, const std::vector<LabelPageSize>& labels);

// Whether the PPD holds every line that AddLabelPageSize gives the label.
bool HasLabelPageSize(const std::string& ppd, const LabelPageSize& label);

// Whether the PPD shows the label as AddLabelPageSize writes it (its
// constraint lines aside), but for the figures of its *ImageableArea, which
// may differ from the label's by up to slack points: figures worked out
// again from the driver's files agree with those only to their rounding.
bool ShowsLabelPageSize(const std::string& ppd, const LabelPageSize& label, double slack);

// The keywords of every page size entry of the identifier's shape: the
// custom labels the PPD has.
std::set<std::string> LabelKeywords(const std::string& ppd);

// A PPD read once for questions about many labels (a sync, a listing, a
// change's state): each keyword's first entry of each kind, which is the one
// the server reads, the custom labels' keywords and the PPD's encoding.
class PpdSizeIndex {
 public:
  explicit PpdSizeIndex(const std::string& ppd);
  // As ShowsLabelPageSize.
  bool Shows(const LabelPageSize& label, double slack) const;
  // As LabelKeywords.
  const std::set<std::string>& label_keywords() const { return label_keywords_; }

 private:
  std::vector<PpdStatement> statements_;
  PpdEncoding encoding_;
  // Per keyword, the index of its first statement of each kind
  // (kSizeKeywords' order), or -1.
  std::unordered_map<std::string, std::array<long, 4>> first_;
  std::set<std::string> label_keywords_;
};

// The keywords of the custom labels shown under name (keyword of the
// identifier's shape, translation text equal to the name as the PPD's
// encoding writes it); the PPD's own sizes are never among them. None for a
// name the encoding cannot hold, which would match names it does not mean.
std::set<std::string> LabelKeywordsNamed(const std::string& ppd, const std::string& name);

// Removes every page size entry of the keywords and every *UIConstraints
// and *cupsUIConstraints statement that names one. A default that named a
// removed keyword becomes successor when the PPD has that size (a label
// that replaces the removed one), else kDeletedLabelMediaSize ("80X1",
// param_table.h) when it has that size, else the first size left. Returns whether the PPD changed.
bool RemoveLabelPageSizes(std::string& ppd, const std::set<std::string>& keywords,
                          const std::string& successor = "");

// As RemoveLabelPageSizes, but a default also counts as naming a removed
// size when it holds the size's IPP media name (media_names.h), worked out
// from the removed *PaperDimension.
bool RemoveLabelPageSizesAndNames(std::string& ppd, const std::set<std::string>& keywords,
                                  const std::string& successor = "");

// As AddLabelPageSize, but a PPD that holds exactly the lines the label
// gets, and no other line of its keyword, is left as it is. Returns whether
// the PPD changed.
bool PutLabelPageSize(std::string& ppd, const LabelPageSize& label);

// The page sizes of the keywords that the PPD has an entry for, each with
// the dimensions of its *PaperDimension when that reads as two figures.
std::vector<NamedSize> NamedSizes(const std::string& ppd, const std::set<std::string>& keywords);

// A custom page size as the PPD shows it, for a listing of what only the
// queue has: its name from the *PageSize translation (UTF-8), its
// millimetres from *PaperDimension and the margins from *ImageableArea.
struct ShownPageSize {
  std::string keyword;
  std::string name;
  bool has_dimension = false;  // else the figures are 0
  double width_mm = 0, length_mm = 0;
  bool has_area = false;
  double top_mm = 0, bottom_mm = 0, left_mm = 0, right_mm = 0;
};

// The page sizes of the keywords that the PPD has an entry for, in the
// keywords' order.
std::vector<ShownPageSize> ShownPageSizes(const std::string& ppd,
                                          const std::set<std::string>& keywords);

// The first size that value names by its keyword, else the first it names
// by its media name; nullptr when it names none.
const NamedSize* NamesAnyOf(const std::string& value, const std::vector<NamedSize>& sizes);

// Every page size of the PPD, in the order of its *PageSize entries, with
// the dimensions its *PaperDimension gives.
std::vector<NamedSize> PageSizesInOrder(const std::string& ppd);

// Whether a default's value selects the page size of one of the keywords,
// as the print server reads it: a keyword (one of them, or one of sizes)
// selects its own page size; a self-describing media name the first page
// size of its dimensions in the PPD's order, since the server offers
// same-size page sizes under one name and keeps the first. sizes is
// PageSizesInOrder of the PPD the default applies to. A default that
// selects another label or a built-in size does not count.
bool SelectsAnyOf(const std::string& value, const std::vector<NamedSize>& sizes,
                  const std::set<std::string>& keywords);

// Whether main is the main keyword of a default page size line:
// DefaultPageSize, DefaultPageRegion, DefaultImageableArea or
// DefaultPaperDimension.
bool IsPpdDefaultKeyword(const std::string& main);

// The value of the PPD's first statement of main ("" when there is none).
std::string PpdDefault(const std::string& ppd, const std::string& main);

// Makes the PPD's default line of main ("DefaultPageSize", ...) read value,
// adding the line before the first entry of its kind when there is none.
// Returns whether the PPD changed.
bool SetPpdDefault(std::string& ppd, const std::string& main, const std::string& value);

#endif
