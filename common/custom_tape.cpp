#include "custom_tape.h"

#include <algorithm>

#include <climits>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "numbers.h"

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

namespace {

// The duplicate checks of add_tape look names and identifiers up in two
// open-addressing hash tables of entry positions, so that a list of n
// labels costs O(n) to build instead of O(n^2). The tables index one list
// at a time and are made anew whenever they no longer describe the list
// handed in.
class TapeIndex {
 public:
  bool Describes(const TapeList* pList) const {
    return list_ == pList && tapes_ == pList->pTapes && count_ == pList->nCount;
  }
  void Forget() { list_ = nullptr; }

  // Makes the tables describe the list, with room for one more entry.
  void Prepare(const TapeList* pList) {
    const bool stale = !Describes(pList);
    list_ = pList;
    tapes_ = pList->pTapes;
    count_ = pList->nCount;
    size_t size = names_.empty() ? 64 : names_.size();
    while (size < 2 * (static_cast<size_t>(count_) + 1)) size *= 2;
    if (!stale && size == names_.size()) return;
    names_.assign(size, kEmpty);
    ids_.assign(size, kEmpty);
    for (int32_t i = 0; i < count_; ++i) {
      names_[Find(names_, offsetof(TapeEntry, szName), tapes_[i].szName)] = i;
      ids_[Find(ids_, offsetof(TapeEntry, szId), tapes_[i].szId)] = i;
    }
  }

  // Whether the name or the identifier is listed already.
  bool Holds(const char* pszName, const char* pszId) const {
    return names_[Find(names_, offsetof(TapeEntry, szName), pszName)] != kEmpty ||
           ids_[Find(ids_, offsetof(TapeEntry, szId), pszId)] != kEmpty;
  }

  // Records the list's last entry, just added.
  void Added(const TapeList* pList) {
    tapes_ = pList->pTapes;
    const int32_t i = pList->nCount - 1;
    names_[Find(names_, offsetof(TapeEntry, szName), tapes_[i].szName)] = i;
    ids_[Find(ids_, offsetof(TapeEntry, szId), tapes_[i].szId)] = i;
    count_ = pList->nCount;
  }

 private:
  static constexpr int32_t kEmpty = -1;

  static size_t Hash(const char* text) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (; *text != '\0'; ++text) hash = (hash ^ static_cast<unsigned char>(*text)) * 16777619u;
    return hash;
  }

  // The slot that holds text, or the empty slot where it would go.
  size_t Find(const std::vector<int32_t>& table, size_t offset, const char* text) const {
    const size_t mask = table.size() - 1;
    for (size_t slot = Hash(text) & mask;; slot = (slot + 1) & mask) {
      const int32_t i = table[slot];
      if (i == kEmpty) return slot;
      const char* listed = reinterpret_cast<const char*>(&tapes_[i]) + offset;
      if (std::strcmp(listed, text) == 0) return slot;
    }
  }

  const TapeList* list_ = nullptr;
  const TapeEntry* tapes_ = nullptr;
  int32_t count_ = 0;
  std::vector<int32_t> names_;
  std::vector<int32_t> ids_;
};

TapeIndex& Index() {
  static TapeIndex* index = new TapeIndex;  // lives until the process ends
  return *index;
}

// Room for one more entry. The array grows to the next power of two, so
// that n additions copy O(n) entries in all.
bool MakeRoom(TapeList* pList) {
  const int32_t count = pList->nCount;
  const bool full = count == 0 || (count & (count - 1)) == 0;
  if (!full) return true;
  if (count > INT32_MAX / 2) return false;
  const size_t capacity = count == 0 ? 1 : 2 * static_cast<size_t>(count);
  TapeEntry* grown = new (std::nothrow) TapeEntry[capacity];
  if (grown == nullptr) return false;
  if (count > 0) std::memcpy(grown, pList->pTapes, sizeof(TapeEntry) * static_cast<size_t>(count));
  delete[] pList->pTapes;
  pList->pTapes = grown;
  return true;
}

}  // namespace

int add_tape(TapeList* pList, const char* pszName, const char* pszId) {
  if (std::strlen(pszName) > kTapeTextMax || std::strlen(pszId) > kTapeTextMax) return -1;
  TapeIndex& index = Index();
  try {
    index.Prepare(pList);
  } catch (const std::bad_alloc&) {
    index.Forget();
    return -1;
  }
  if (index.Holds(pszName, pszId)) return pList->nCount;
  if (!MakeRoom(pList)) return -1;
  TapeEntry& entry = pList->pTapes[pList->nCount];
  std::strcpy(entry.szName, pszName);
  std::strcpy(entry.szId, pszId);
  ++pList->nCount;
  index.Added(pList);
  return pList->nCount;
}

bool IsLabelIdentifier(const std::string& keyword) {
  if (keyword.size() != static_cast<size_t>(kLabelIdLength) || keyword.compare(0, 3, "NvL") != 0) {
    return false;
  }
  return std::all_of(keyword.begin() + 3, keyword.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}
