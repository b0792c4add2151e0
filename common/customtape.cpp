/*
 * Parses label entries and keeps the labels in one plain array that add_tape reallocates for each
 * new label and ClearTapeList frees. The list owns that array, so a pointer to an entry holds only
 * until the next label is added or the list is cleared.
 */
#include "customtape.h"

#include <cstring>
#include <new>

#include "hexdigit.h"

TapeList g_tapelist = {nullptr, 0, 0};

int GetLabel_name_id(const char* pszText, char* pszName, char* pszId) {
  if (pszText == nullptr || pszText[0] == '\0') return -1;
  const char* entry = std::strstr(pszText, "NvL");
  if (entry == nullptr) return 0;
  // Every position read below lies within the text: each is checked against
  // the terminator before the next one is looked at.
  int high = HexDigitValue(entry[3]);
  int low = high < 0 ? -1 : HexDigitValue(entry[4]);
  if (low < 0) return 0;
  // The length is hexadecimal: digits 1 and 4 give 1 * 16 + 4 = 20 bytes of name after the slash.
  int nameLength = high * 16 + low;
  if (nameLength > kLabelNameBufferSize - 1) return 0;
  size_t available = std::strlen(entry);
  if (available <= static_cast<size_t>(kLabelIdLength) || entry[kLabelIdLength] != '/') return 0;
  const char* name = entry + kLabelIdLength + 1;
  size_t length = strnlen(name, static_cast<size_t>(nameLength));
  std::memcpy(pszName, name, length);
  pszName[length] = '\0';
  std::memcpy(pszId, entry, kLabelIdLength);
  pszId[kLabelIdLength] = '\0';
  return 1;
}

int add_tape(TapeList* pList, const char* pszName, const char* pszId) {
  if (std::strlen(pszName) > kTapeTextMax || std::strlen(pszId) > kTapeTextMax) return -1;
  // A match on either name or identifier leaves the list as it is, so callers see an unchanged
  // count.
  for (int i = 0; i < pList->nCount; ++i) {
    if (std::strcmp(pList->pTapes[i].szName, pszName) == 0 ||
        std::strcmp(pList->pTapes[i].szId, pszId) == 0) {
      return pList->nCount;
    }
  }
  TapeEntry* grown = new (std::nothrow) TapeEntry[pList->nCount + 1];
  // The old array is still untouched here, so a failed allocation loses no label.
  if (grown == nullptr) return -1;
  if (pList->nCount > 0) std::memcpy(grown, pList->pTapes, sizeof(TapeEntry) * pList->nCount);
  delete[] pList->pTapes;
  pList->pTapes = grown;
  TapeEntry& entry = grown[pList->nCount];
  std::strcpy(entry.szName, pszName);
  std::strcpy(entry.szId, pszId);
  return ++pList->nCount;
}

void ClearTapeList(TapeList* pList) {
  delete[] pList->pTapes;
  *pList = TapeList{nullptr, 0, 0};
}
