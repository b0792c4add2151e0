// The C forms of the settings tool's line and label entry readers, for
// code built on the kit: thin adapters over common/driver_files. No program
// of the kit calls them.
#include <cstring>

#include "custom_tape.h"
#include "label_entry.h"
#include "rc_file.h"

char* ReadLine(char* pszBuf, int nSize, FILE* fp) {
  if (std::fgets(pszBuf, nSize, fp) == nullptr) return nullptr;
  char* newline = std::strchr(pszBuf, '\n');
  if (newline != nullptr) *newline = '\0';
  return pszBuf;
}

char* EraseSpace(char* pszLine) {
  // Runs without blanks move as a whole: most lines have none or few.
  char* out = pszLine + std::strcspn(pszLine, " \t");
  const char* in = out;
  while (*in != '\0') {
    in += std::strspn(in, " \t");
    const size_t run = std::strcspn(in, " \t");
    std::memmove(out, in, run);
    out += run;
    in += run;
  }
  *out = '\0';
  return pszLine;
}

int GetLabel_name_id(const char* pszText, char* pszName, char* pszId) {
  if (pszText == nullptr || pszText[0] == '\0') return -1;
  LabelEntry entry;
  if (!ReadLabelEntry(pszText, entry) || !IsSettingsEntry(entry)) return 0;
  // An empty name may be a view of nothing at all.
  if (!entry.name.empty()) std::memcpy(pszName, entry.name.data(), entry.name.size());
  pszName[entry.name.size()] = '\0';
  std::memcpy(pszId, entry.id.data(), entry.id.size());
  pszId[entry.id.size()] = '\0';
  return 1;
}

int add_tape(TapeList* pList, const char* pszName, const char* pszId) {
  return pList->Add(pszName, pszId);
}

