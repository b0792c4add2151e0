#include "stored_settings.h"

#include <cstring>
#include <string>

#include "param_access.h"
#include "standard_output.h"

namespace {

// The value as one word for a shell and for xargs: as it is when every byte
// is one neither treats specially, else in single quotes, a quote inside
// written '\'' (which both read back as one quote).
std::string ShellWord(const char* value) {
  static const char kPlain[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.,:/+=@%-";
  if (*value != '\0' && std::strspn(value, kPlain) == std::strlen(value)) return value;
  std::string word = "'";
  for (const char* c = value; *c != '\0'; ++c) {
    if (*c == '\'') word += "'\\''";
    else word += *c;
  }
  return word + "'";
}

}  // namespace

void PrintStoredSettings(FILE* fp, const Settings& settings) {
  const RcInfo& record = settings.record();
  for (int row = 0; row < record.nParamCount; ++row) {
    const ParamEntry& param = record.pParams[row];
    if (param.pszCommand == nullptr) continue;
    if (row == kRowMediaSize && settings.tapes().Current() != nullptr) {
      const std::string name = settings.tapes().Current()->szName;
      std::fprintf(fp, "%s %s\n", param.pszCommand,
                   ShellWord(ToTerminal(fp) ? ForTerminal(name).c_str() : name.c_str()).c_str());
    } else if (RowInSet(kSaveNumericRows, row)) {
      std::fprintf(fp, "%s %d\n", param.pszCommand, param.nValue);
    } else if (RowInSet(kSaveSelectionRows, row) && param.nSelect >= 0 &&
               param.nSelect < param.nItemCount) {
      // Resolution too: it is stored as its keyword.
      std::fprintf(fp, "%s %s\n", param.pszCommand,
                   ShellWord(param.ppszCmdItem[param.nSelect]).c_str());
    }
  }
}
