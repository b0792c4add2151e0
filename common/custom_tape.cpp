/*
 * Parses label entries and keeps the list of labels. TapeList stores entries in a vector and maps
 * each name and identifier to its position there; as entries are only appended, a stored position
 * stays valid. GetLabel_name_id reads the name's length from the identifier itself, while
 * IsLabelIdentifier checks the full shape of an identifier.
 */
#include "custom_tape.h"

#include <algorithm>

#include <cstring>
#include <new>

#include "numbers.h"

int GetLabel_name_id(const char* pszText, char* pszName, char* pszId) {
  if (pszText == nullptr || pszText[0] == '\0') return -1;
  const char* entry = std::strstr(pszText, "NvL");
  if (entry == nullptr) return 0;
  // Every position read below lies within the text: each is checked against
  // the terminator before the next one is looked at.
  int high = HexDigitValue(entry[3]);
  int low = high < 0 ? -1 : HexDigitValue(entry[4]);
  if (low < 0) return 0;
  // The two digits after NvL give the name's length in bytes: 0A is 0 * 16 + 10 = 10. The largest
  // accepted is 63, which is 99 and leaves room for the terminator.
  int nameLength = high * 16 + low;
  if (nameLength > kLabelNameBufferSize - 1) return 0;
  size_t available = std::strlen(entry);
  if (available <= static_cast<size_t>(kLabelIdLength) || entry[kLabelIdLength] != '/') return 0;
  const char* name = entry + kLabelIdLength + 1;
  // A text that ends early gives a shorter name instead of a read past its end.
  size_t length = strnlen(name, static_cast<size_t>(nameLength));
  std::memcpy(pszName, name, length);
  pszName[length] = '\0';
  std::memcpy(pszId, entry, kLabelIdLength);
  pszId[kLabelIdLength] = '\0';
  return 1;
}

int TapeList::Add(const char* pszName, const char* pszId) {
  if (std::strlen(pszName) > kTapeTextMax || std::strlen(pszId) > kTapeTextMax) return -1;
  try {
    if (names_.count(pszName) != 0 || ids_.count(pszId) != 0) return Count();
    TapeEntry entry;
    std::strcpy(entry.szName, pszName);
    std::strcpy(entry.szId, pszId);
    // Taken before the push, so it is the index of the new entry.
    const int position = Count();
    tapes_.push_back(entry);
    // All three hold the label, or none does.
    try {
      names_.emplace(pszName, position);
      ids_.emplace(pszId, position);
    } catch (const std::bad_alloc&) {
      // Erasing does nothing when the first emplace was the one that failed.
      names_.erase(pszName);
      tapes_.pop_back();
      throw;
    }
    return Count();
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int TapeList::FindName(const char* pszName) const {
  const auto found = names_.find(pszName);
  return found != names_.end() ? found->second : -1;
}

int TapeList::FindId(const char* pszId) const {
  const auto found = ids_.find(pszId);
  return found != ids_.end() ? found->second : -1;
}

int add_tape(TapeList* pList, const char* pszName, const char* pszId) {
  return pList->Add(pszName, pszId);
}

bool IsLabelIdentifier(const std::string& keyword) {
  if (keyword.size() != static_cast<size_t>(kLabelIdLength) || keyword.compare(0, 3, "NvL") != 0) {
    return false;
  }
  return std::all_of(keyword.begin() + 3, keyword.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}
