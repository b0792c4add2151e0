// Accessors of the parameter table: row types, option and name look-ups,
// and the setters that check values against what the model allows.
#ifndef PARAM_ACCESS_H
#define PARAM_ACCESS_H

#include <cstddef>
#include <initializer_list>

#include "param_table.h"

enum NvParamType {
  kTypeSelection = 0,
  kTypeNumeric = 1,
  kTypeFixedSelection = 2,
  kTypeInvalid = 3,
};

// Results of the look-ups and setters.
constexpr int kParamNotFound = -1;
constexpr int kParamNotAllowed = -2;  // also: ParamSearch text without "="
constexpr int kParamOutOfRange = -3;

int GetParamType(int nRow, const RcInfo* pRcInfo);

// Row of the record whose option equals pszCommand exactly, or -1.
int FindCommandRow(const RcInfo& record, const char* pszCommand);

// Splits "name=value": copies the value (cut to fit) into pszValue and
// returns the row of name in the record, -1 when no row has it, -2 without
// "=".
int FindParamRow(const RcInfo& record, const char* pszText, char* pszValue, size_t nValueSize);

// The same on g_rcInfo.
int CommandSearch(const char* pszCommand);
int ParamSearch(const char* pszText, char* pszValue, size_t nValueSize);

int SetNumericalParam(int nRow, const char* pszValue, RcInfo* pRcInfo, int nCheck);
int SetSelectionParam(int nRow, const char* pszKeyword, RcInfo* pRcInfo, int nCheck);
int SetIndicatedCmdParam(int nRow, const char* pszKeyword, RcInfo* pRcInfo);

// Row sets over row positions (bit n stands for row n).
static_assert(kNvParamCount <= 32, "a row set holds each row in one bit of an unsigned");

constexpr unsigned RowSet(std::initializer_list<NvParamRow> rows) {
  unsigned set = 0;
  for (NvParamRow row : rows) set |= 1u << row;
  return set;
}

// Rows read as numbers, from the settings file and from the command line.
// Resolution is among them: its value is taken as a number although the
// table offers it as a one-keyword selection.
constexpr unsigned kLoadNumericRows = RowSet({kRowCopies, kRowCutLabel, kRowBrightness,
                                              kRowContrast, kRowResolution, kRowFeed,
                                              kRowHeadwidth});
static_assert(kLoadNumericRows == 0x4C185);

// Rows read as keywords. Language is in no set: it has no option and is
// never stored.
constexpr unsigned kLoadSelectionRows = RowSet({kRowCutAtEnd, kRowTrimtape, kRowCompress,
                                                kRowVladst, kRowHalftone, kRowMirrorPrinting,
                                                kRowRotatePrinting, kRowPeeler, kRowQuality,
                                                kRowMediaSize, kRowCollate});
static_assert(kLoadSelectionRows == 0x33E78);

// Rows written as numbers: those read as numbers except Resolution, which is
// written as its selected keyword.
constexpr unsigned kSaveNumericRows = RowSet({kRowCopies, kRowCutLabel, kRowBrightness,
                                              kRowContrast, kRowFeed, kRowHeadwidth});
static_assert(kSaveNumericRows == 0x48185);

// Rows written as keywords: those read as keywords, and Resolution.
constexpr unsigned kSaveSelectionRows = RowSet({kRowCutAtEnd, kRowTrimtape, kRowCompress,
                                                kRowVladst, kRowHalftone, kRowMirrorPrinting,
                                                kRowRotatePrinting, kRowPeeler, kRowQuality,
                                                kRowResolution, kRowMediaSize, kRowCollate});
static_assert(kSaveSelectionRows == 0x37E78);

inline bool RowInSet(unsigned set, int nRow) {
  return nRow >= 0 && nRow < kNvParamCount && ((set >> nRow) & 1u) != 0;
}

// Stops the program like a failed assertion on expression, reported at the
// library source's own place; for preconditions that no input reaches.
[[noreturn]] void NvAssertFail(const char* pszExpression, unsigned nLine,
                               const char* pszFunction);

#endif
