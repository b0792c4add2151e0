/*
 * Finds a label entry in a line and describes it by views into that line, so the line's bytes must
 * outlive the entry.
 */
#include "label_entry.h"

#include <algorithm>
#include <cstring>

#include "numbers.h"

bool ReadLabelEntry(std::string_view line, LabelEntry& entry) {
  entry = LabelEntry();
  // Only the text before a NUL byte is searched.
  const void* nul = std::memchr(line.data(), '\0', line.size());
  const size_t searched =
      nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - line.data()) : line.size();
  const size_t at = line.substr(0, searched).find("NvL");
  if (at == std::string_view::npos) return false;
  const std::string_view rest = line.substr(at);
  const std::string_view content =
      !rest.empty() && rest.back() == '\n' ? rest.substr(0, rest.size() - 1) : rest;
  entry.id = content.substr(0, std::min<size_t>(content.size(), kEntryIdLength));
  const int high = rest.size() > 3 ? HexDigitValue(rest[3]) : -1;
  const int low = rest.size() > 4 && high >= 0 ? HexDigitValue(rest[4]) : -1;
  // An unreadable length still returns true, with the identifier set and length left at -1. The
  // digits "63" give 99 and pass; "64" gives 100 and does not.
  if (low < 0 || high * 16 + low > kEntryMostName) return true;
  entry.length = high * 16 + low;
  entry.slash = content.size() > kEntryIdLength && content[kEntryIdLength] == '/';
  if (rest.size() > kEntryIdLength + 1) {
    // Cut from rest, which keeps the line feed: a declared length past the line's end can take it
    // into the name, but whole is then false.
    entry.name = rest.substr(kEntryIdLength + 1, static_cast<size_t>(entry.length));
  }
  // A length of 5 needs 15 + 1 + 5 = 21 characters before the line feed.
  entry.whole = content.size() >= static_cast<size_t>(kEntryIdLength + 1 + entry.length) &&
                std::memchr(rest.data(), '\0', kEntryIdLength) == nullptr;
  return true;
}

bool HasIdentifierShape(std::string_view id) {
  if (id.size() != static_cast<size_t>(kEntryIdLength) || id.substr(0, 3) != "NvL") return false;
  return std::all_of(id.begin() + 3, id.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}
