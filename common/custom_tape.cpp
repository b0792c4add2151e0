/*
 * Keeps the custom labels in a vector, with two hash indexes over it that find a label by name or
 * by identifier. An index slot holds a hash and a position but no text, so a lookup compares
 * against the entry itself. Both indexes share one size and are replaced together by Rehash, which
 * Add calls before it looks for slots.
 */
#include "custom_tape.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <new>

#include "label_entry.h"

namespace {

// Folds the upper half of the hash onto the lower, so that the 32 bits kept in a slot depend on
// both.
uint32_t HashOf(std::string_view text) {
  const size_t hash = std::hash<std::string_view>()(text);
  return static_cast<uint32_t>(hash ^ (hash >> 32));
}

}  // namespace

// The indexes come from calloc, so they must go back through free and not delete[].
void TapeList::FreeIndex::operator()(IndexSlot* slots) const { std::free(slots); }

size_t TapeList::Slot(std::string_view text, uint32_t hash, Field field,
                      const IndexSlot* index) const {
  // Needs an index that is not empty and has a free slot, or the probe would not end. The size is
  // a power of two, so the mask serves as remainder: with 16 slots, hash 31 starts at slot 15 and
  // goes on at 0.
  const size_t mask = index_size_ - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const IndexSlot& at = index[slot];
    if (at.position == 0) return slot;
    if (at.hash == hash && text == tapes_[static_cast<size_t>(at.position - 1)].*field) return slot;
  }
}

int TapeList::Find(std::string_view text, Field field, const IndexSlot* index) const {
  if (index_size_ == 0) return -1;
  // An empty slot has position 0, which becomes the -1 for a text that is not listed.
  return index[Slot(text, HashOf(text), field, index)].position - 1;
}

bool TapeList::Rehash(size_t count) {
  // At most half the slots get filled, which keeps probes short: 9 labels ask for 18 slots and get
  // 32.
  size_t size = 16;
  while (size < 2 * count) size *= 2;
  if (size <= index_size_) return true;
  // Cleared by calloc: a large index comes as fresh pages, not written.
  Index names(static_cast<IndexSlot*>(std::calloc(size, sizeof(IndexSlot))));
  Index ids(static_cast<IndexSlot*>(std::calloc(size, sizeof(IndexSlot))));
  if (names == nullptr || ids == nullptr) return false;
  names_ = std::move(names);
  ids_ = std::move(ids);
  // Must be set before the loop, since Slot takes its mask from it.
  index_size_ = size;
  for (size_t i = 0; i < tapes_.size(); ++i) {
    const int32_t position = static_cast<int32_t>(i) + 1;
    const uint32_t name_hash = HashOf(tapes_[i].szName);
    names_[Slot(tapes_[i].szName, name_hash, &TapeEntry::szName, names_.get())] = {name_hash, position};
    const uint32_t id_hash = HashOf(tapes_[i].szId);
    ids_[Slot(tapes_[i].szId, id_hash, &TapeEntry::szId, ids_.get())] = {id_hash, position};
  }
  return true;
}

void TapeList::Reserve(size_t count) {
  try {
    tapes_.reserve(count);
  } catch (const std::bad_alloc&) {
    // Adding then grows as it goes, or says it cannot.
  }
  // The result can be dropped: Add calls Rehash again and reports the failure itself.
  Rehash(count);
}

int TapeList::Add(const char* pszName, const char* pszId) {
  return Add(std::string_view(pszName), std::string_view(pszId));
}

int TapeList::Add(std::string_view name, std::string_view id) {
  if (name.size() > kTapeTextMax || id.size() > kTapeTextMax) return -1;
  // Both indexes and the entries hold the label, or none does.
  if (!Rehash(tapes_.size() + 1)) return -1;
  try {
    // Grown by doubling: a reservation for one more each time would copy
    // the list at every addition.
    if (tapes_.size() == tapes_.capacity()) tapes_.reserve(tapes_.empty() ? 16 : 2 * tapes_.size());
  } catch (const std::bad_alloc&) {
    return -1;
  }
  const uint32_t name_hash = HashOf(name);
  const uint32_t id_hash = HashOf(id);
  // Looked up after Rehash, since a new index moves the slots; both stay valid until they are
  // filled below.
  const size_t name_slot = Slot(name, name_hash, &TapeEntry::szName, names_.get());
  const size_t id_slot = Slot(id, id_hash, &TapeEntry::szId, ids_.get());
  if (names_[name_slot].position != 0 || ids_[id_slot].position != 0) return Count();
  TapeEntry entry;
  // An empty text may be a view of nothing at all.
  if (!name.empty()) std::memcpy(entry.szName, name.data(), name.size());
  entry.szName[name.size()] = '\0';
  if (!id.empty()) std::memcpy(entry.szId, id.data(), id.size());
  entry.szId[id.size()] = '\0';
  // Room was reserved above, so this does not allocate and cannot fail before the two slots are
  // filled.
  tapes_.push_back(entry);
  const int32_t position = static_cast<int32_t>(tapes_.size());
  names_[name_slot] = {name_hash, position};
  ids_[id_slot] = {id_hash, position};
  return Count();
}

bool IsLabelIdentifier(const std::string& keyword) { return HasIdentifierShape(keyword); }
