// Texts that several tests and fuzz targets hold the tools to: the data
// files of model kl6112a in their reference form and the tools' usage
// texts. One definition each; a test that needs a variant builds it from
// these with the helpers below.
#ifndef TESTS_SUPPORT_REFERENCE_TEXTS_H
#define TESTS_SUPPORT_REFERENCE_TEXTS_H

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The settings file of model kl6112a as the settings tool writes it from a
// record that nothing has changed: the header and 18 parameter lines.
inline const std::string kReferenceSettings =
    "[kl6112a]\n"
    "Copies=1\n"
    "CutLabel=0\n"
    "CutAtEnd=OFF\n"
    "Trimtape=OFF\n"
    "Compress=OFF\n"
    "Vladst=OFF\n"
    "Brightness=0\n"
    "Contrast=0\n"
    "Halftone=ERROR\n"
    "MirrorPrinting=OFF\n"
    "RotatePrinting=OFF\n"
    "Peeler=OFF\n"
    "Quality=SPEED\n"
    "Resolution=203\n"
    "Feed=0\n"
    "MediaSize=50X1\n"
    "Collate=OFF\n"
    "Headwidth=1\n";

// The parameter lines of kReferenceSettings as (name, value), in file order.
inline const std::vector<std::pair<std::string, std::string>>& ReferenceSettingValues() {
  static const std::vector<std::pair<std::string, std::string>> values = [] {
    std::vector<std::pair<std::string, std::string>> lines;
    size_t start = kReferenceSettings.find('\n') + 1;  // after the header
    while (start < kReferenceSettings.size()) {
      const size_t end = kReferenceSettings.find('\n', start);
      const std::string line = kReferenceSettings.substr(start, end - start);
      const size_t equals = line.find('=');
      lines.emplace_back(line.substr(0, equals), line.substr(equals + 1));
      start = end + 1;
    }
    return lines;
  }();
  return values;
}

// kReferenceSettings with the values in `changes` in place of the initial
// ones and `header` as the name in its header line. A name without a line
// of its own is a mistake of the caller: std::invalid_argument.
inline std::string ReferenceSettingsWith(const std::map<std::string, std::string>& changes,
                                         const std::string& header = "kl6112a") {
  std::string text = "[" + header + "]\n";
  size_t used = 0;
  for (const auto& [name, value] : ReferenceSettingValues()) {
    const auto changed = changes.find(name);
    if (changed != changes.end()) ++used;
    text += name + "=" + (changed != changes.end() ? changed->second : value) + "\n";
  }
  if (used != changes.size()) {
    throw std::invalid_argument("a changed setting has no line in the settings file");
  }
  return text;
}

// A function file of model kl6112a that allows some items of every
// selection, gives every numeric parameter a range (Contrast's written
// larger first) and holds two custom labels, one with a blank in its name
// and one wider than the listing's keyword column.
inline const std::string kReferenceFunc =
    "# Settings the test printer allows\n"
    "[SelectionItem]\n"
    "Copies={\"1~99\"}\n"
    "CutLabel={\"0~9\"}\n"
    "CutAtEnd={OFF,ON}\n"
    "Trimtape={OFF,ON}\n"
    "Compress={OFF}\n"
    "Vladst={OFF,ON}\n"
    "Brightness={\"-5~5\"}\n"
    "Contrast={\"5~-5\"}\n"
    "Halftone={ERROR,BINARY,DITHER}\n"
    "MirrorPrinting={OFF,ON}\n"
    "RotatePrinting={OFF,ON}\n"
    "Peeler={OFF}\n"
    "Quality={SPEED,QUALITY}\n"
    "Resolution={\"203~203\"}\n"
    "Feed={\"0~10\"}\n"
    "MediaSize={50X1,58X1,102X1,51x26,102x152}\n"
    "Collate={OFF,ON}\n"
    "Headwidth={\"1~2\"}\n"
    "\n"
    "[CustomTape]\n"
    "NvL083C028A1B2C/Ship Tag\n"
    "NvL0E3C028A1B2D/LongLabelNames\n";

// Identifiers of the two custom labels of kReferenceFunc.
inline const char kShipTagId[] = "NvL083C028A1B2C";
inline const char kLongLabelId[] = "NvL0E3C028A1B2D";

// kReferenceFunc with `labelLines` ("<id>/<name>\n" each) as the whole of
// its [CustomTape] section.
inline std::string ReferenceFuncWithLabels(const std::string& labelLines) {
  const std::string section = "[CustomTape]\n";
  return kReferenceFunc.substr(0, kReferenceFunc.find(section) + section.size()) + labelLines;
}

// `text` with its first line that starts with `prefix` replaced by `line`
// (given without its newline). No such line is a mistake of the caller:
// std::invalid_argument.
inline std::string ReplaceLine(const std::string& text, const std::string& prefix,
                               const std::string& line) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (text.compare(start, prefix.size(), prefix) == 0) {
      std::string result = text;
      result.replace(start, end - start, line);
      return result;
    }
    start = end + 1;
  }
  throw std::invalid_argument("no line starts with " + prefix);
}

// The settings tool's usage header, printed when it is run without a
// printer: the program as it was called and the form of a command.
inline std::string LabelConfUsageHeader(const std::string& program) {
  return "Usage:\n" + program + " -P [printer name] <[option command] [setting]>...\n\n";
}

// The first lines of the settings tool's listing for a printer.
inline std::string LabelConfListingHeader(const std::string& program, const std::string& printer) {
  return "Usage on " + printer + ":\n" + program + " -P " + printer +
         " <[option command] [setting]>...\n\n";
}

// The ranges the listing shows for its numeric rows, as "<min> ~ <max>".
struct ListingRanges {
  std::string brightness;
  std::string contrast;
  std::string feed;
};

// The settings tool's whole listing for a printer: its header, the rows of
// the options it lists with the given ranges, the built-in media sizes and
// then `labelLines`, the lines of the custom labels as the listing shows
// them.
inline std::string LabelConfListing(const std::string& program, const std::string& printer,
                                    const ListingRanges& ranges, const std::string& labelLines) {
  return LabelConfListingHeader(program, printer) +
         " -cutend : CutAtEnd\n"
         "   OFF       : OFF\n"
         "   ON        : ON\n"
         " -trimtape : Trimtape\n"
         "   OFF       : OFF\n"
         "   ON        : ON\n"
         " -compress : Compress\n"
         "   OFF       : Immediately after starting to receive data.\n"
         "   ON        : After one page of data is received\n"
         " -vladst : Vladst\n"
         "   OFF       : V Line adjust OFF\n"
         "   ON        : V Line adjust ON\n"
         " -brit  : Brightness\n"
         "   (" + ranges.brightness + ") :   numerical value\n"
         " -cont  : Contrast\n"
         "   (" + ranges.contrast + ") :   numerical value\n"
         " -half  : Halftone\n"
         "   ERROR     : Error Diffusion\n"
         "   BINARY    : Binary\n"
         "   DITHER    : Dither\n"
         " -mirro : MirrorPrinting\n"
         "   OFF       : OFF\n"
         "   ON        : ON\n"
         " -rotate : RotatePrinting\n"
         "   OFF       : OFF\n"
         "   ON        : ON\n"
         " -peeler : Peeler\n"
         "   OFF       : OFF\n"
         "   ON        : ON\n"
         " -quality : Quality\n"
         "   SPEED     : Give priority to print speed\n"
         "   QUALITY   : Give priority to print quality\n"
         " -reso  : Resolution\n"
         "   203       : Normal(203 x 203 dpi)\n"
         " -feed  : Feed\n"
         "   (" + ranges.feed + ") :   numerical value\n"
         " -media : MediaSize\n"
         "   50X1      : 50mm\n"
         "   58X1      : 58mm\n"
         "   76X1      : 76mm\n"
         "   80X1      : 80mm\n"
         "   102X1     : 102mm\n"
         "   50x85     : 50mm x 85mm\n"
         "   51x26     : 51mm x 26mm\n"
         "   55x40     : 55mm x 40mm\n"
         "   60x92     : 60mm x 92mm\n"
         "   80x115    : 80mm x 115mm\n"
         "   102x26    : 102mm x 26mm\n"
         "   102x50    : 102mm x 50mm\n"
         "   102x76    : 102mm x 76mm\n"
         "   102x102   : 102mm x 102mm\n"
         "   102x152   : 102mm x 152mm\n" +
         labelLines +
         " -rcfile \n"
         "   The rc file full path\n";
}

// The start of the paper size tool's usage text: its first line and its
// second up to the tab, after which a notice of one line follows.
inline const std::string kSizeToolUsageHead =
    "===========================\n LPRng Paper Size Tool (v 1.0)\t";

// The paper size tool's usage text after its second line, for a model and
// its display name (both empty for a program name without a known model).
// The usage text after its first two lines. Its examples show the command
// nvsizetoollpr_<model>, or command when given (the program's own name,
// for a program name without a model).
inline std::string SizeToolUsageRest(const std::string& model, const std::string& display,
                                     const std::string& command = "") {
  const std::string shown = command.empty() ? "nvsizetoollpr_" + model : command;
  return " Usage: nvsizetoollpr_xxxx -P KL-xxxx Printer Name [-n add a Label Format Name (<=32 "
         "bytes) -w Media Width(unit:mm) -h Media Height(unit:mm)]/[-d delete Label Format "
         "Name]\n"
         " For example:\n"
         " 1. Add a new Label Format with \"New Label Format\" name and 30mm width and 30mm "
         "length and 3mm label gap:\n"
         "\t\"" + shown + " -P " + display +
         " -n Papar_Name -w 30 -h 30 -g 3.0 -b 3 -t 3 -r 1.5 -l 1.5 -e 7 -S [0/1/2] [-m 0.0 -o "
         "0.0]\" [enter]\n"
         "\tCase of S=0,1 then program not need (-m 0.0  -o 0.0).\n"
         "\t-P Printer Name, eg. " + model + "\n"
         "\t-n New Label Name\n"
         "\t-w label width\n"
         "\t-h label length\n"
         "\t-g label spacing\n"
         "\t-b bottom margin\n"
         "\t-t top margin\n"
         "\t-r right margin\n"
         "\t-l left margin\n"
         "\t-e energyRank[optional]\n"
         "\t-S 0/1/2(0:Continuous Length Tape/1:Die-Cut Label/2:Media With Marks)\n"
         "\t-m mark\n"
         "\t-o mark offset\n"
         " 2. Remove the Label Format with \"New Label Format\" name:\n"
         "\t\"" + shown + " -P " + display + " -d Papar_Name\" [enter]\n"
         "\n"
         "===========================\n"
         " Also:\n"
         "\t" + shown + " -P <queue> --list\tthe labels, and whether the queue has each\n"
         "\t" + shown + " -P <queue> --sync\tbrings the queue in step with the labels\n"
         "\t" + shown + " --help\tthis text\n";
}

#endif
