#include "apply_commands.h"

#include <cstdint>
#include <cstring>

#include "custom_tape.h"
#include "debug_tool.h"
#include "nv_error.h"
#include "param_access.h"

namespace {

// Options are applied as the loader reads their rows: -reso too is a
// number, held against the function file's range.
constexpr unsigned kApplyNumericRows = kLoadNumericRows;
constexpr unsigned kApplySelectionRows = kLoadSelectionRows;

NvErrorCode ErrorCodeOf(int result) {
  switch (result) {
    case kParamOutOfRange: return kErrOutOfRange;
    case kParamNotAllowed: return kErrProhibitedItem;
    default: return kErrInvalidOption;
  }
}

// A whole decimal integer of 32 bits: an optional sign and digits only,
// nothing before or after them. Anything else is no number at all, rather
// than the number its first characters make.
bool IsWholeNumber(const char* pszValue) {
  const char* digit = pszValue;
  bool negative = *digit == '-';
  if (*digit == '-' || *digit == '+') ++digit;
  if (*digit == '\0') return false;
  const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  int64_t magnitude = 0;
  for (; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return false;
    magnitude = magnitude * 10 + (*digit - '0');
    if (magnitude > limit) return false;
  }
  return true;
}

int FindTapeByName(const char* pszName) {
  for (int i = 0; i < g_tapelist.nCount; ++i) {
    if (std::strcmp(g_tapelist.pTapes[i].szName, pszName) == 0) return i;
  }
  return -1;
}

// Applies one pair; returns 0 or a setter result.
int ApplyPair(const char* pszOption, const char* pszValue) {
  int row = CommandSearch(pszOption);
  if (RowInSet(kApplyNumericRows, row)) {
    // Text that is no whole number lies in no range: refused as out of range.
    int result = IsWholeNumber(pszValue) ? SetNumericalParam(row, pszValue, &g_rcInfo, 1)
                                         : kParamOutOfRange;
    Debug_dummy("ApplyCommandParameters: index(%d) nRet(%d)\n", row, result);
    return result;
  }
  if (!RowInSet(kApplySelectionRows, row)) {
    Debug_dummy("ApplyCommandParameters: index(%d) nRet(%d)\n", row, -1);
    return kParamNotFound;
  }
  int result = SetIndicatedCmdParam(row, pszValue, &g_rcInfo);
  Debug_dummy("ApplyCommandParameters: index(%d) nRet(%d)\n", row, result);
  if (row != kRowMediaSize) return result;
  if (result != kParamNotFound) {
    g_tapelist.nCurrent = -1;
    return result;
  }
  // Not a built-in size: a custom label's name.
  int tape = FindTapeByName(pszValue);
  Debug_dummy("ApplyCommandParameters: index(%d) nRet(%d)\n", tape >= 0 ? row : -1,
              tape >= 0 ? 0 : -1);
  if (tape < 0) return kParamNotFound;
  g_tapelist.nCurrent = tape;
  return 0;
}

}  // namespace

Status ApplyCommandParameters(int argc, char** argv) {
  NvPrint("nvlabelconf", "ApplyCommandParameters");
  for (int j = 3; j + 1 < argc; j += 2) {
    if (std::strcmp(argv[j], "-rcfile") == 0) continue;  // used to find the file
    int result = ApplyPair(argv[j], argv[j + 1]);
    if (result != 0) return PairError(ErrorCodeOf(result), argv[j], argv[j + 1]);
  }
  return Status::Ok();
}

void ReconcileMediaSize() {
  g_tapelist.nCurrent = -1;
  ParamEntry& media = g_rcInfo.pParams[kRowMediaSize];
  if (media.nSelect != -1) return;
  for (int i = 0; i < g_tapelist.nCount; ++i) {
    if (std::strcmp(g_tapelist.pTapes[i].szId, g_rcInfo.szCustomMedia) == 0) {
      g_tapelist.nCurrent = i;
      return;
    }
  }
  media.nSelect = kMediaFallbackItem;
}
