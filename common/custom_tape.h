// Custom labels as the settings tool knows them: the entry form
// "<identifier>/<name>" of the function file, and the list of labels it
// collects from there.
#ifndef CUSTOM_TAPE_H
#define CUSTOM_TAPE_H

#include <cstdint>
#include <string>

constexpr int kLabelIdLength = 15;     // "NvL" and twelve hexadecimal digits
constexpr int kTapeTextMax = 32;       // longest name or identifier in the list
constexpr int kLabelNameBufferSize = 100;

struct TapeEntry {
  char szName[kTapeTextMax + 1];
  char szId[kTapeTextMax + 1];
};

struct TapeList {
  TapeEntry* pTapes;  // nCount entries in the order they were added (new[])
  int32_t nCount;
  int32_t nCurrent;   // entry chosen as media size, -1 for none
};

extern TapeList g_tapelist;

// Parses an entry from the first "NvL" of pszText on. Returns 1 and fills
// pszName (at least 100 characters) and pszId (at least 16 characters);
// 0 when the text holds no valid entry; -1 for an empty text.
int GetLabel_name_id(const char* pszText, char* pszName, char* pszId);

// Whether text has the exact shape of an identifier as the paper size tool
// makes them: "NvL" and twelve upper-case hexadecimal digits.
bool IsLabelIdentifier(const std::string& text);

// Appends a label. Returns the new count; the unchanged count when the name
// or the identifier is already listed; -1 when either is longer than 32
// characters or memory is exhausted.
int add_tape(TapeList* pList, const char* pszName, const char* pszId);

#endif
