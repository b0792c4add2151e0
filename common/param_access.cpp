/*
 * Finds rows of a settings record by option or by name and stores new values in them. A number
 * goes into the row's nValue, while a keyword is stored as its item index in nSelect. The setters
 * index pParams with nRow unchecked, so a caller must first have a valid row, for instance from a
 * look-up that did not return a negative result. CommandSearch and ParamSearch work on the shared
 * g_rcInfo, the other functions on the record they are given.
 */
#include "param_access.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "debug_tool.h"
#include "numbers.h"

namespace {

// Type of each row position; the type belongs to the position, not to the
// row's contents.
const int kRowTypes[kNvParamCount] = {
    kTypeNumeric,   kTypeFixedSelection, kTypeNumeric,   kTypeSelection, kTypeSelection,
    kTypeSelection, kTypeSelection,      kTypeNumeric,   kTypeNumeric,   kTypeSelection,
    kTypeSelection, kTypeSelection,      kTypeSelection, kTypeSelection, kTypeNumeric,
    kTypeNumeric,   kTypeSelection,      kTypeSelection, kTypeNumeric,
};

// A long read as the C library reads it, taken as a 32-bit signed number.
int32_t ToInt32(const char* pszValue) { return static_cast<int32_t>(ReadLeadingLong(pszValue)); }

}  // namespace

void NvAssertFail(const char* pszExpression, unsigned nLine, const char* pszFunction) {
  std::fprintf(stderr, "%s: %s:%u: %s: Assertion `%s' failed.\n", program_invocation_short_name,
               "../../common/nvfiletool", nLine, pszFunction, pszExpression);
  std::abort();
}

int GetParamType(int nRow, const RcInfo* pRcInfo) {
  if (pRcInfo == nullptr) NvAssertFail("pRcInfo", 478, "GetParamType");
  // The record's own count limits the row, and kNvParamCount also keeps the index inside
  // kRowTypes.
  if (nRow < 0 || nRow >= pRcInfo->nParamCount || nRow >= kNvParamCount) return kTypeInvalid;
  return kRowTypes[nRow];
}

int FindCommandRow(const RcInfo& record, const char* pszCommand) {
  for (int row = 0; row < record.nParamCount; ++row) {
    const char* command = record.pParams[row].pszCommand;
    // A row may have no option, as Language does, and strcmp must not be given its null pointer.
    if (command != nullptr && std::strcmp(command, pszCommand) == 0) return row;
  }
  return kParamNotFound;
}

int FindParamRow(const RcInfo& record, const char* pszText, char* pszValue, size_t nValueSize) {
  const char* equals = std::strchr(pszText, '=');
  if (equals == nullptr) return kParamNotAllowed;
  // The value is copied before the name is looked up, so pszValue is filled even when the result
  // is -1. A size of 0 leaves it untouched.
  if (nValueSize > 0) {
    size_t length = std::strlen(equals + 1);
    if (length >= nValueSize) length = nValueSize - 1;
    std::memcpy(pszValue, equals + 1, length);
    pszValue[length] = '\0';
  }
  size_t nameLength = static_cast<size_t>(equals - pszText);
  for (int row = 0; row < record.nParamCount; ++row) {
    const char* name = record.pParams[row].pszName;
    // The terminator test demands the full name: "Cop=5" agrees with "Copies" in three characters,
    // but name[3] is "i", so the row does not match.
    if (std::strncmp(name, pszText, nameLength) == 0 && name[nameLength] == '\0') return row;
  }
  return kParamNotFound;
}

int CommandSearch(const char* pszCommand) { return FindCommandRow(g_rcInfo, pszCommand); }

int ParamSearch(const char* pszText, char* pszValue, size_t nValueSize) {
  return FindParamRow(g_rcInfo, pszText, pszValue, nValueSize);
}

int SetNumericalParam(int nRow, const char* pszValue, RcInfo* pRcInfo, int nCheck) {
  ParamEntry& param = pRcInfo->pParams[nRow];
  int32_t number = ToInt32(pszValue);
  int result = 0;
  // Without the check the number is cut to 16 bits unseen, so 65537 is stored as 1. The checked
  // path compares the full 32-bit number first and would refuse 65537 against a maximum of 100,
  // leaving nValue as it was.
  if (nCheck == 0) {
    param.nValue = static_cast<int16_t>(number);
  } else if (param.nMin > number || param.nMax < number) {
    result = kParamOutOfRange;
  } else {
    param.nValue = static_cast<int16_t>(number);
  }
  Debug_dummy("SetNumericalParam: check(%d) index(%d) val(%d) min(%d) max(%d) nResult(%d)\n",
              nCheck, nRow, number, param.nMin, param.nMax, result);
  return result;
}

int SetSelectionParam(int nRow, const char* pszKeyword, RcInfo* pRcInfo, int nCheck) {
  ParamEntry& param = pRcInfo->pParams[nRow];
  for (int item = 0; item < param.nItemCount; ++item) {
    if (std::strcmp(param.ppszCmdItem[item], pszKeyword) != 0) continue;
    if (nCheck != 0 && param.nAllowed[item] != 1) {
      // A known but disallowed keyword also drops the earlier selection; an unknown keyword leaves
      // it in place.
      param.nSelect = -1;
      return kParamNotAllowed;
    }
    param.nSelect = static_cast<int16_t>(item);
    return 0;
  }
  return kParamNotFound;
}

int SetIndicatedCmdParam(int nRow, const char* pszKeyword, RcInfo* pRcInfo) {
  return SetSelectionParam(nRow, pszKeyword, pRcInfo, 1);
}
