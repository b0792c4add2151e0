// How a default names a page size: by the PPD keyword, or by the IPP media
// name the print server derives from the size's dimensions. cupsd shows a
// PPD size without a standard name as "custom_50x30mm_50x30mm" and one that
// matches a standard size by that size's name ("om_small-photo_100x150mm",
// "na_index-4x6_4x6in"), and an administrator may set a queue's
// media-default by either; a default that names a size the kit takes out
// must be found both ways.
#ifndef MEDIA_NAMES_H
#define MEDIA_NAMES_H

#include <string>

// A page size as defaults may name it.
struct NamedSize {
  std::string keyword;
  bool has_dimension = false;  // the PPD gives its *PaperDimension
  double width_pt = 0, length_pt = 0;
};

// The width and length in millimetres that a self-describing media name
// states: "<class>_<name>_<w>x<l>mm" or "...in", plain decimal figures.
// False for any other text.
bool MediaNameDimensions(const std::string& name, double& width_mm, double& length_mm);

// Whether value names the size: its keyword, or a self-describing media
// name whose dimensions are the size's to 0.01 mm (the server rounds them
// to hundredths of a millimetre).
bool NamesSize(const std::string& value, const NamedSize& size);

#endif
