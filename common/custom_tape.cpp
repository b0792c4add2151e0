#include "custom_tape.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <new>

#include "label_entry.h"

namespace {

// FNV-1a: quick over the short texts of names and identifiers.
size_t HashOf(std::string_view text) {
  uint64_t hash = 14695981039346656037ULL;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return static_cast<size_t>(hash ^ (hash >> 32));
}

}  // namespace

size_t TapeList::Slot(std::string_view text, Field field, const std::vector<int32_t>& index) const {
  const size_t mask = index.size() - 1;
  for (size_t slot = HashOf(text) & mask;; slot = (slot + 1) & mask) {
    const int32_t at = index[slot];
    if (at < 0 || text == std::string_view(tapes_[static_cast<size_t>(at)].*field)) return slot;
  }
}

int TapeList::Find(std::string_view text, Field field, const std::vector<int32_t>& index) const {
  if (index.empty()) return -1;
  return index[Slot(text, field, index)];
}

void TapeList::Rehash(size_t count) {
  size_t size = 16;
  while (size < 2 * count) size *= 2;
  if (size <= names_.size()) return;
  names_.assign(size, -1);
  ids_.assign(size, -1);
  for (size_t i = 0; i < tapes_.size(); ++i) {
    names_[Slot(tapes_[i].szName, &TapeEntry::szName, names_)] = static_cast<int32_t>(i);
    ids_[Slot(tapes_[i].szId, &TapeEntry::szId, ids_)] = static_cast<int32_t>(i);
  }
}

void TapeList::Reserve(size_t count) {
  try {
    tapes_.reserve(count);
    Rehash(count);
  } catch (const std::bad_alloc&) {
    // Adding then grows as it goes, or says it cannot.
  }
}

int TapeList::Add(const char* pszName, const char* pszId) {
  return Add(std::string_view(pszName), std::string_view(pszId));
}

int TapeList::Add(std::string_view name, std::string_view id) {
  if (name.size() > kTapeTextMax || id.size() > kTapeTextMax) return -1;
  try {
    // Both indexes and the entries hold the label, or none does.
    Rehash(tapes_.size() + 1);
    tapes_.reserve(tapes_.size() + 1);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  const size_t name_slot = Slot(name, &TapeEntry::szName, names_);
  const size_t id_slot = Slot(id, &TapeEntry::szId, ids_);
  if (names_[name_slot] >= 0 || ids_[id_slot] >= 0) return Count();
  TapeEntry entry;
  // An empty text may be a view of nothing at all.
  if (!name.empty()) std::memcpy(entry.szName, name.data(), name.size());
  entry.szName[name.size()] = '\0';
  if (!id.empty()) std::memcpy(entry.szId, id.data(), id.size());
  entry.szId[id.size()] = '\0';
  const int32_t position = static_cast<int32_t>(tapes_.size());
  tapes_.push_back(entry);
  names_[name_slot] = position;
  ids_[id_slot] = position;
  return Count();
}

bool IsLabelIdentifier(const std::string& keyword) { return HasIdentifierShape(keyword); }
