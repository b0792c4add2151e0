// The settings record and the parameter table: the vocabulary of every
// print setting the driver stores, with keywords, descriptions and the
// printer's inner values.
#ifndef PARAM_TABLE_H
#define PARAM_TABLE_H

#include <cstdint>

constexpr int kMaxItems = 40;      // items one selection parameter may have
constexpr int kNvParamCount = 19;  // rows of tblNvParams

struct ParamEntry {
  int16_t nParamId;
  const char* pszName;
  const char* pszCommand;             // none for Language
  int16_t nItemCount;                 // 0 for numeric parameters
  const char* const* ppszPrmItem;     // descriptions
  const char* const* ppszCmdItem;     // keywords
  const uint16_t* pnInnerVal;         // printer values
  int16_t nAllowed[kMaxItems];        // 1: the model allows the item
  int16_t nMax;
  int16_t nMin;
  int16_t nValue;
  int16_t nSelect;                    // -1: nothing selected
};

struct RcInfo {
  char szPrinterName[32];
  int32_t nParamCount;
  ParamEntry* pParams;
  char szCustomMedia[512];
};

// Row positions of the table.
enum NvParamRow {
  kRowCopies = 0,
  kRowLanguage = 1,
  kRowCutLabel = 2,
  kRowCutAtEnd = 3,
  kRowTrimtape = 4,
  kRowCompress = 5,
  kRowVladst = 6,
  kRowBrightness = 7,
  kRowContrast = 8,
  kRowHalftone = 9,
  kRowMirrorPrinting = 10,
  kRowRotatePrinting = 11,
  kRowPeeler = 12,
  kRowQuality = 13,
  kRowResolution = 14,
  kRowFeed = 15,
  kRowMediaSize = 16,
  kRowCollate = 17,
  kRowHeadwidth = 18,
};

// Built-in media sizes of the MediaSize items that stand in for a custom
// label. A deleted label's stored setting becomes kDeletedLabelMediaSize
// (the paper size tool), as do the queue's defaults that named it when no
// label takes its place and the queue has the size (the spooler side).
inline constexpr char kDeletedLabelMediaSize[] = "80X1";
// The settings tool selects kMediaFallbackSize, the item kMediaFallbackItem,
// when a stored custom label no longer exists.
inline constexpr char kMediaFallbackSize[] = "102X1";
constexpr int kMediaFallbackItem = 4;

// The table as every run starts with it; each Settings begins with a copy.
extern const ParamEntry kInitialNvParams[kNvParamCount];

// The default settings' table and record (settings.h).
extern ParamEntry (&tblNvParams)[kNvParamCount];
extern RcInfo& g_rcInfo;

#endif
