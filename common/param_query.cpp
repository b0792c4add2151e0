/*
 * Reads settings back out of the record and tests values against item lists. GetParamItemValue
 * gives a setting as text and GetDvrInnerValue as the printer's number; both let GetParamType
 * decide whether nValue or nSelect holds it. IsItemHit works on plain text alone.
 */
#include "param_query.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "debug_tool.h"
#include "param_access.h"
#include "numbers.h"

namespace {

int16_t ToInt16(const char* pszText) {
  return static_cast<int16_t>(ReadLeadingLong(pszText));
}

// Copies text into the caller's buffer when it leaves room to spare; a
// negative size leaves no room at all.
int CopyIfFits(const char* pszText, char* pszBuf, int nSize) {
  size_t length = std::strlen(pszText);
  // The sign is tested first because the cast would turn a negative size into a huge one. One byte
  // must stay spare: "203" needs a size of 5, not 4.
  if (nSize < 0 || length + 1 >= static_cast<size_t>(nSize)) {
    Debug_dummy("ERROR: Insufficient buffer size.\n");
    return -1;
  }
  std::memcpy(pszBuf, pszText, length + 1);
  return 0;
}

// The item must already end in a terminator. "10~1" is swapped to 1 to 10, and "5~" counts as the
// single number 5.
bool NumericItemHit(int16_t value, char* pszItem) {
  char* tilde = std::strchr(pszItem, '~');
  if (tilde != nullptr) *tilde = '\0';
  int16_t low = ToInt16(pszItem);
  int16_t high = tilde != nullptr && tilde[1] != '\0' ? ToInt16(tilde + 1) : low;
  if (low > high) std::swap(low, high);
  return low <= value && value <= high;
}

}  // namespace

int GetParamItemValue(int nRow, const RcInfo* pRcInfo, char* pszBuf, int nSize) {
  if (pRcInfo == nullptr) NvAssertFail("pRcInfo", 575, "GetParamItemValue");
  if (pszBuf == nullptr) NvAssertFail("pszBuf", 576, "GetParamItemValue");
  if (nSize == 0) NvAssertFail("nSize", 577, "GetParamItemValue");
  int type = GetParamType(nRow, pRcInfo);
  if (type == kTypeInvalid) return -1;
  const ParamEntry& param = pRcInfo->pParams[nRow];
  if (type == kTypeNumeric) {
    // A row whose minimum exceeds its maximum has no valid value at all.
    if (param.nMin > param.nMax || param.nValue < param.nMin || param.nValue > param.nMax) {
      return -1;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%d", param.nValue);
    return CopyIfFits(number, pszBuf, nSize);
  }
  if (param.ppszPrmItem == nullptr || param.nSelect < 0 || param.nSelect >= param.nItemCount) {
    return -1;
  }
  return CopyIfFits(param.ppszPrmItem[param.nSelect], pszBuf, nSize);
}

int GetDvrInnerValue(int nParamId, const RcInfo* pRcInfo) {
  // The type is looked up with the identifier as row position, while the loop finds the row by
  // nParamId. Compress (6) and Vladst (5) stand in each other's positions, which works because
  // both positions are selections.
  int type = GetParamType(nParamId, pRcInfo);
  for (int row = 0; row < kNvParamCount; ++row) {
    const ParamEntry& param = pRcInfo->pParams[row];
    if (param.nParamId != nParamId) continue;
    if (type == kTypeSelection && param.nSelect >= 0 && param.nSelect < param.nItemCount) {
      return param.pnInnerVal[param.nSelect];
    }
    // The unsigned cast keeps a stored -1 (65535) apart from the failure result. A fixed selection
    // matches neither branch and ends in -1.
    if (type == kTypeNumeric) return static_cast<uint16_t>(param.nValue);
  }
  return -1;
}

int IsItemHit(int nType, const char* pszValue, char* pszList) {
  if (pszValue == nullptr || pszList == nullptr) return 0;
  char* open = std::strchr(pszList, '{');
  char* close = std::strchr(pszList, '}');
  if (open == nullptr || close == nullptr || open > close) return 0;
  if (nType != kTypeSelection && nType != kTypeFixedSelection && nType != kTypeNumeric) return 0;

  int16_t number = ToInt16(pszValue);
  size_t valueLength = std::strlen(pszValue);
  char* item = open + 1;
  for (;;) {
    // An item ends at the next comma anywhere after it, else at the "}".
    char* comma = std::strchr(item, ',');
    char* end = comma != nullptr ? comma : close;
    if (nType == kTypeNumeric) {
      *end = '\0';
      // For "{1~5,8}" and the value 4, the first item is cut to "1~5" and hits; the list stays cut
      // after the return.
      if (NumericItemHit(number, item)) return 1;
    } else if (static_cast<size_t>(end - item) == valueLength &&
               std::strncmp(item, pszValue, valueLength) == 0) {
      return 1;
    }
    // Compares positions, not characters, since the closing brace may just have been overwritten
    // by a terminator.
    if (end >= close) return 0;
    item = end + 1;
  }
}
