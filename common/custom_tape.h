// Custom labels as the settings tool knows them: the entry form
// "<identifier>/<name>" of the function file, and the list of labels it
// collects from there.
#ifndef CUSTOM_TAPE_H
#define CUSTOM_TAPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr int kLabelIdLength = 15;     // "NvL" and twelve hexadecimal digits
constexpr int kTapeTextMax = 32;       // longest name or identifier in the list
constexpr int kLabelNameBufferSize = 100;

struct TapeEntry {
  char szName[kTapeTextMax + 1];
  char szId[kTapeTextMax + 1];
};

// The custom labels in the order they were added, and the one chosen as
// media size. An open-addressed index over the entries themselves finds a
// name or an identifier, so that a list of n labels costs O(n) to build
// without a further allocation per label.
class TapeList {
 public:
  // Appends a label. Returns the new count; the unchanged count when the
  // name or the identifier is already listed; -1 when either is longer than
  // 32 characters or memory is exhausted.
  int Add(const char* pszName, const char* pszId);
  // The same for texts that hold no NUL byte.
  int Add(std::string_view name, std::string_view id);
  // Room for count labels, so that adding them grows nothing.
  void Reserve(size_t count);

  int Count() const { return static_cast<int>(tapes_.size()); }
  const TapeEntry& operator[](int i) const { return tapes_[static_cast<size_t>(i)]; }
  // Position of the label with this name or identifier, or -1.
  int FindName(std::string_view name) const {
    return Find(name, &TapeEntry::szName, names_.get());
  }
  int FindId(std::string_view id) const { return Find(id, &TapeEntry::szId, ids_.get()); }

  // The label chosen as media size: its position, -1 for none.
  int current() const { return current_; }
  void set_current(int position) { current_ = position; }
  // The chosen label, or nullptr.
  const TapeEntry* Current() const {
    return current_ >= 0 && current_ < Count() ? &tapes_[static_cast<size_t>(current_)] : nullptr;
  }

 private:
  using Field = char (TapeEntry::*)[kTapeTextMax + 1];
  // One slot of an index: the text's hash and its entry's position plus 1;
  // 0 for an empty slot, so that a new index is memory the system gives
  // cleared.
  struct IndexSlot {
    uint32_t hash;
    int32_t position;
  };
  struct FreeIndex {
    void operator()(IndexSlot* slots) const;
  };
  using Index = std::unique_ptr<IndexSlot[], FreeIndex>;
  // The slot of text in index: the one holding it, or the empty one where
  // it would go.
  size_t Slot(std::string_view text, uint32_t hash, Field field, const IndexSlot* index) const;
  int Find(std::string_view text, Field field, const IndexSlot* index) const;
  // Makes both indexes at least twice as large as count entries need;
  // false when memory is exhausted (the indexes are then as they were).
  bool Rehash(size_t count);

  std::vector<TapeEntry> tapes_;
  Index names_;
  Index ids_;
  size_t index_size_ = 0;  // slots of each index, a power of two
  int current_ = -1;
};

// The settings tool's list: the default settings' (settings.h).
extern TapeList& g_tapelist;

// Parses an entry from the first "NvL" of pszText on. Returns 1 and fills
// pszName (at least 100 characters) and pszId (at least 16 characters);
// 0 when the text holds no valid entry; -1 for an empty text.
int GetLabel_name_id(const char* pszText, char* pszName, char* pszId);

// Whether text has the exact shape of an identifier as the paper size tool
// makes them: "NvL" and twelve upper-case hexadecimal digits.
bool IsLabelIdentifier(const std::string& text);

// Appends a label to the list, as TapeList::Add does.
int add_tape(TapeList* pList, const char* pszName, const char* pszId);

#endif
