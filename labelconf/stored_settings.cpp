#include "stored_settings.h"

#include "param_access.h"

void PrintStoredSettings(FILE* fp, const Settings& settings) {
  const RcInfo& record = settings.record();
  for (int row = 0; row < record.nParamCount; ++row) {
    const ParamEntry& param = record.pParams[row];
    if (param.pszCommand == nullptr) continue;
    if (row == kRowMediaSize && settings.tapes().Current() != nullptr) {
      std::fprintf(fp, "%s %s\n", param.pszCommand, settings.tapes().Current()->szName);
    } else if (RowInSet(kSaveNumericRows, row)) {
      std::fprintf(fp, "%s %d\n", param.pszCommand, param.nValue);
    } else if (RowInSet(kSaveSelectionRows, row) && param.nSelect >= 0 &&
               param.nSelect < param.nItemCount) {
      // Resolution too: it is stored as its keyword.
      std::fprintf(fp, "%s %s\n", param.pszCommand, param.ppszCmdItem[param.nSelect]);
    }
  }
}
