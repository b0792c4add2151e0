#include "custom_tape.h"

#include <cstring>
#include <new>

#include "label_entry.h"

int TapeList::Add(const char* pszName, const char* pszId) {
  if (std::strlen(pszName) > kTapeTextMax || std::strlen(pszId) > kTapeTextMax) return -1;
  try {
    if (names_.count(pszName) != 0 || ids_.count(pszId) != 0) return Count();
    TapeEntry entry;
    std::strcpy(entry.szName, pszName);
    std::strcpy(entry.szId, pszId);
    const int position = Count();
    tapes_.push_back(entry);
    // All three hold the label, or none does.
    try {
      names_.emplace(pszName, position);
      ids_.emplace(pszId, position);
    } catch (const std::bad_alloc&) {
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

bool IsLabelIdentifier(const std::string& keyword) { return HasIdentifierShape(keyword); }
