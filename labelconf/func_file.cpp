/*
 * Turns a function file's text into limits on the settings and a list of custom labels. The text
 * is split into label entries and constraint lines: labels are appended to the tape list, while
 * each line is matched to a table row whose type decides whether the value is read as a keyword
 * list or as a number range. Allowed marks are set here and never cleared, so what the record and
 * list already hold stays in force.
 */
#include "func_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "custom_tape.h"
#include "debug_tool.h"
#include "param_access.h"
#include "function_file.h"
#include "rc_file.h"

namespace {

// Decimal number with an optional sign, up to the first other character;
// no digits give 0. Saturates far outside the 16-bit range the caller keeps.
long long ParseRangeNumber(const char* pszText, const char* pszEnd) {
  bool negative = false;
  if (pszText < pszEnd && (*pszText == '+' || *pszText == '-')) negative = *pszText++ == '-';
  long long number = 0;
  for (; pszText < pszEnd && *pszText >= '0' && *pszText <= '9'; ++pszText) {
    // Digits after the number reaches 2^40 are skipped, so a long run of them cannot overflow.
    if (number < (1LL << 40)) number = number * 10 + (*pszText - '0');
  }
  return negative ? -number : number;
}

// "{keyword,keyword,...}": marks each listed keyword of the row allowed.
void EntrySelectList(ParamEntry& param, const char* pszValue) {
  const char* position = pszValue + 1;
  for (;;) {
    const char* comma = std::strchr(position, ',');
    // The last keyword ends at the brace. Without one it is dropped, but earlier keywords stay
    // marked: "{a,b" marks only a.
    const char* end = comma != nullptr ? comma : std::strchr(position, '}');
    if (end == nullptr) return;
    size_t length = static_cast<size_t>(end - position);
    for (int item = 0; item < param.nItemCount && length > 0; ++item) {
      const char* keyword = param.ppszCmdItem[item];
      // The check for the terminator makes the match exact: "50" does not pass for "50X1".
      if (std::strncmp(keyword, position, length) == 0 && keyword[length] == '\0') {
        param.nAllowed[item] = 1;
        break;
      }
    }
    if (comma == nullptr) return;
    position = comma + 1;
  }
}

// {"min~max"}: stores the range of a numeric row, in either order.
void EntrySelectRange(ParamEntry& param, const char* pszValue) {
  const char* quote = pszValue[1] == '"' ? pszValue + 1 : nullptr;
  const char* tilde = quote != nullptr ? std::strchr(quote + 1, '~') : nullptr;
  const char* closing = tilde != nullptr ? std::strchr(tilde + 1, '"') : nullptr;
  // A closing quote is searched for only after the opening quote and tilde are found, so this one
  // test covers all three. A malformed value leaves the stored range as it was.
  if (closing == nullptr) {
    Debug_dummy("EntrySelectRange error: ([0]=%c) (~=%d) (\"=%d)\n", pszValue[1],
                tilde != nullptr ? static_cast<int>(tilde - pszValue) : 0,
                closing != nullptr ? static_cast<int>(closing - pszValue) : 0);
    return;
  }
  Debug_dummy("EntrySelectRange: Min(%.*s) Max(%.*s)\n", static_cast<int>(tilde - quote - 1),
              quote + 1, static_cast<int>(closing - tilde - 1), tilde + 1);
  long long first = ParseRangeNumber(quote + 1, tilde);
  long long second = ParseRangeNumber(tilde + 1, closing);
  // {"832~1"} and {"1~832"} both give nMin 1 and nMax 832.
  param.nMax = static_cast<int16_t>(first > second ? first : second);
  param.nMin = static_cast<int16_t>(first > second ? second : first);
}

void ApplyConstraintLine(const char* pszLine, RcInfo& record) {
  char value[kLineBufferSize];
  int row = FindParamRow(record, pszLine, value, sizeof value);
  int type = GetParamType(row, &record);
  if (type == kTypeSelection && value[0] == '{') {
    EntrySelectList(record.pParams[row], value);
  } else if (type == kTypeNumeric) {
    Debug_dummy("EntrySelectRange: index(%d) param(%s)\n", row, value);
    if (value[0] == '{') EntrySelectRange(record.pParams[row], value);
  }
}

}  // namespace

void ApplyFunctionFile(const std::string& text, RcInfo& record, TapeList& tapes) {
  const SettingsToolFunctionFile file = ReadFunctionFileForSettings(text);
  tapes.Reserve(static_cast<size_t>(tapes.Count()) + file.labels.size());
  for (const LabelEntry& entry : file.labels) tapes.Add(entry.name, entry.id);
  for (const std::string& line : file.selection) ApplyConstraintLine(line.c_str(), record);
}

int ReadFuncFile(FILE* fp, const char* pszPath, RcInfo& record, TapeList& tapes) {
  std::rewind(fp);
  Debug_dummy("LoadFuncFile: file(%s)\n", pszPath);
  std::string text;
  char block[8192];
  size_t got;
  // Cleared so that a value left by an earlier call is not returned as the reason of a read error.
  errno = 0;
  while ((got = std::fread(block, 1, sizeof block, fp)) > 0) text.append(block, got);
  // A read error must not pass for the end of the file.
  if (std::ferror(fp) != 0) return errno != 0 ? errno : EIO;
  // Applied only after the whole file is read, so a read error leaves record and tapes untouched.
  ApplyFunctionFile(text, record, tapes);
  return 0;
}

int LoadFuncFile(FILE* fp, const char* pszPath) {
  return ReadFuncFile(fp, pszPath, g_rcInfo, g_tapelist);
}
