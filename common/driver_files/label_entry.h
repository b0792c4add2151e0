// The entry of a custom label as the driver's text files hold it:
// "NvL<name length><...>" (the identifier, 15 characters), a separator
// ("/" in every entry the kit writes) and the name, which the length field
// says how long it is. The function file lists labels so, the paper
// information file begins its lines so, and a PPD's page size keywords
// carry the identifier.
#ifndef LABEL_ENTRY_H
#define LABEL_ENTRY_H

#include <string_view>

inline constexpr int kEntryIdLength = 15;
inline constexpr int kEntryMostName = 99;

struct LabelEntry {
  // The 15 characters from "NvL" on, fewer when the line ends sooner.
  std::string_view id;
  // The name, as long as the length field says, cut where the line ends
  // first.
  std::string_view name;
  // The length field; -1 when it is no two hexadecimal digits of at most 99.
  int length = -1;
  // The separator is "/".
  bool slash = false;
  // The whole declared name lies within the line, before its line feed,
  // and the identifier holds no NUL byte: the paper size tool's entry.
  bool whole = false;
};

// Reads the entry at the first "NvL" of the line (a piece, its line feed
// included or not). The search stops at a NUL byte, as a search of the
// line's text does. False when the line holds no "NvL" before it.
bool ReadLabelEntry(std::string_view line, LabelEntry& entry);

// The entry as the settings tool takes it: a readable length and the "/";
// a name cut short by the line's end is taken as it stands.
inline bool IsSettingsEntry(const LabelEntry& entry) { return entry.length >= 0 && entry.slash; }

// The entry as the paper size tool takes it: the whole name is there, the
// separator not looked at.
inline bool IsPaperEntry(const LabelEntry& entry) { return entry.length >= 0 && entry.whole; }

// "NvL" and twelve upper-case hexadecimal digits, as the kit makes them.
bool HasIdentifierShape(std::string_view id);

#endif
