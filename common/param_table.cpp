#include "param_table.h"

namespace {

const char* const tblPrmItem_Language[] = {"LANG_USA", "LANG_CANADA", "LANG_OTHER"};
const char* const tblCmdItem_Language[] = {"us", "canada", "other"};
// These numbers are not the item indexes: "canada" is item 1 but gives 2, and "other" is item 2
// but gives 0.
const uint16_t tblInnerVal_Language[] = {1, 2, 0};

// Serves as both descriptions and keywords of its row, so changing a text for display would also
// change what is accepted as input.
const char* const tblItem_SX_CutAtEnd[] = {"OFF", "ON"};
const uint16_t tblInnerVal_SX_CutAtEnd[] = {0, 1};

const char* const tblItem_SX_Trimtape[] = {"OFF", "ON"};
const uint16_t tblInnerVal_SX_Trimtape[] = {0, 1};

const char* const tblPrmItem_SX_Compress[] = {"Immediately after starting to receive data.",
                                              "After one page of data is received"};
const char* const tblItem_SX_Compress[] = {"OFF", "ON"};
const uint16_t tblInnerVal_SX_Compress[] = {0, 1};

const char* const tblPrmItem_SX_Vladst[] = {"V Line adjust OFF", "V Line adjust ON"};
const char* const tblItem_SX_Vladst[] = {"OFF", "ON"};
const uint16_t tblInnerVal_SX_Vladst[] = {0, 1};

const char* const tblPrmItem_SX_Halftone[] = {"Error Diffusion", "Binary", "Dither"};
// Keywords are compared with strcmp, so case counts: "DITHER" selects item 2, "dither" selects
// nothing.
const char* const tblCmdItem_SX_Halftone[] = {"ERROR", "BINARY", "DITHER"};
const uint16_t tblInnerVal_SX_Halftone[] = {0, 1, 2};

const char* const tblItem_SX_MirrorPrinting[] = {"OFF", "ON"};
const uint16_t tblInnerVal_SX_MirrorPrinting[] = {0, 1};

const char* const tblItem_KL_RotatePrinting[] = {"OFF", "ON"};
const uint16_t tblInnerVal_KL_RotatePrinting[] = {0, 1};

const char* const tblItem_KL_Peeler[] = {"OFF", "ON"};
const uint16_t tblInnerVal_KL_Peeler[] = {0, 1};

const char* const tblPrmItem_SX_Quality[] = {"Give priority to print speed",
                                             "Give priority to print quality"};
const char* const tblCmdItem_SX_Quality[] = {"SPEED", "QUALITY"};
const uint16_t tblInnerVal_SX_Quality[] = {0, 1};

const char* const tblPrmItem_SX_Resolution[] = {"Normal(203 x 203 dpi)"};
const char* const tblCmdItem_SX_Resolution[] = {"203"};
const uint16_t tblInnerVal_SX_Resolution[] = {0};

const char* const tblPrmItem_SX_MediaSize[] = {
    "50mm",        "58mm",         "76mm",         "80mm",          "102mm",
    "50mm x 85mm", "51mm x 26mm",  "55mm x 40mm",  "60mm x 92mm",   "80mm x 115mm",
    "102mm x 26mm", "102mm x 50mm", "102mm x 76mm", "102mm x 102mm", "102mm x 152mm"};
constexpr const char* tblCmdItem_SX_MediaSize[] = {
    "50X1",  "58X1",  "76X1",  kDeletedLabelMediaSize, kMediaFallbackSize, "50x85", "51x26",
    "55x40", "60x92", "80x115", "102x26", "102x50", "102x76", "102x102", "102x152"};
static_assert(tblCmdItem_SX_MediaSize[kMediaFallbackItem] == kMediaFallbackSize,
              "the settings tool's fallback item is its media size");
const uint16_t tblInnerVal_SX_MediaSize[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

const char* const tblItem_SX_Collate[] = {"OFF", "ON"};
const uint16_t tblInnerVal_SX_Collate[] = {0, 1};

// Both limits start at 0, so a checked set accepts only 0 until the record receives real limits.
// Copies starts at 1, outside that range, and GetParamItemValue returns -1 for it until then.
constexpr ParamEntry Numeric(int16_t id, const char* name, const char* command, int16_t value,
                             int16_t select) {
  return ParamEntry{id, name, command, 0, nullptr, nullptr, nullptr, {}, 0, 0, value, select};
}

// The arrays are taken by reference with their length N, so a list that lacks an item or has one
// too many does not compile instead of being read past its end.
template <int16_t N>
constexpr ParamEntry Selection(int16_t id, const char* name, const char* command,
                               const char* const (&descriptions)[N],
                               const char* const (&keywords)[N], const uint16_t (&inner)[N]) {
  // Item 0 starts selected, but no item is marked allowed: SetSelectionParam with its check on
  // refuses every keyword until nAllowed holds 1 for it.
  return ParamEntry{id, name, command, N, descriptions, keywords, inner, {}, 0, 0, 0, 0};
}

// Has no option, so FindCommandRow passes over it; its name can still be found by FindParamRow.
// Its three items are allowed from the start, unlike those of the other selection rows.
constexpr ParamEntry LanguageRow() {
  ParamEntry row = Selection<3>(1, "Language", nullptr, tblPrmItem_Language, tblCmdItem_Language,
                                tblInnerVal_Language);
  row.nAllowed[0] = row.nAllowed[1] = row.nAllowed[2] = 1;
  return row;
}

}  // namespace

// The order is binding: kRowTypes and the row sets go by position, so moving a row here alone
// would give it another row's type. The first argument is the identifier, which differs from the
// position for Compress (row 5, identifier 6) and Vladst (row 6, identifier 5). Copies and
// Headwidth start with a value of 1 and a selection of -1, the other numeric rows with 0 for both.
constexpr ParamEntry kInitialNvParams[kNvParamCount] = {
    Numeric(0, "Copies", "-copy", 1, -1),
    LanguageRow(),
    Numeric(2, "CutLabel", "-cutlabel", 0, 0),
    Selection<2>(3, "CutAtEnd", "-cutend", tblItem_SX_CutAtEnd, tblItem_SX_CutAtEnd,
                 tblInnerVal_SX_CutAtEnd),
    Selection<2>(4, "Trimtape", "-trimtape", tblItem_SX_Trimtape, tblItem_SX_Trimtape,
                 tblInnerVal_SX_Trimtape),
    Selection<2>(6, "Compress", "-compress", tblPrmItem_SX_Compress, tblItem_SX_Compress,
                 tblInnerVal_SX_Compress),
    Selection<2>(5, "Vladst", "-vladst", tblPrmItem_SX_Vladst, tblItem_SX_Vladst,
                 tblInnerVal_SX_Vladst),
    Numeric(7, "Brightness", "-brit", 0, 0),
    Numeric(8, "Contrast", "-cont", 0, 0),
    Selection<3>(9, "Halftone", "-half", tblPrmItem_SX_Halftone, tblCmdItem_SX_Halftone,
                 tblInnerVal_SX_Halftone),
    Selection<2>(10, "MirrorPrinting", "-mirro", tblItem_SX_MirrorPrinting,
                 tblItem_SX_MirrorPrinting, tblInnerVal_SX_MirrorPrinting),
    Selection<2>(11, "RotatePrinting", "-rotate", tblItem_KL_RotatePrinting,
                 tblItem_KL_RotatePrinting, tblInnerVal_KL_RotatePrinting),
    Selection<2>(12, "Peeler", "-peeler", tblItem_KL_Peeler, tblItem_KL_Peeler,
                 tblInnerVal_KL_Peeler),
    Selection<2>(13, "Quality", "-quality", tblPrmItem_SX_Quality, tblCmdItem_SX_Quality,
                 tblInnerVal_SX_Quality),
    Selection<1>(14, "Resolution", "-reso", tblPrmItem_SX_Resolution, tblCmdItem_SX_Resolution,
                 tblInnerVal_SX_Resolution),
    Numeric(15, "Feed", "-feed", 0, 0),
    Selection<15>(16, "MediaSize", "-media", tblPrmItem_SX_MediaSize, tblCmdItem_SX_MediaSize,
                  tblInnerVal_SX_MediaSize),
    Selection<2>(17, "Collate", "-collate", tblItem_SX_Collate, tblItem_SX_Collate,
                 tblInnerVal_SX_Collate),
    Numeric(18, "Headwidth", "-headwidth", 1, -1),
};
