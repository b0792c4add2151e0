/*
 * Moves a settings record between memory and its text file. Loading parses the whole file first
 * and then sets one table row per line; saving gathers the rows' values in table order and
 * replaces the file with them. Separate row sets for loading and saving decide which rows take
 * part. An unmatched MediaSize is loaded into szCustomMedia but saved from the tape list, so that
 * list needs a current label before such a value can be written back.
 */
#include "rc_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "custom_tape.h"
#include "debug_tool.h"
#include "file_read.h"
#include "file_replace.h"
#include "settings_file.h"
#include "nv_error.h"
#include "param_access.h"
#include "text_copy.h"

namespace {

void ApplyParamLine(const char* pszLine, RcInfo* pRcInfo) {
  char value[kLineBufferSize];
  int row = FindParamRow(*pRcInfo, pszLine, value, sizeof value);
  if (RowInSet(kLoadNumericRows, row)) {
    SetNumericalParam(row, value, pRcInfo, 0);
  } else if (RowInSet(kLoadSelectionRows, row)) {
    // For MediaSize, -1 means a custom label: "MediaSize=abc" with no such item leaves nSelect at
    // -1 and "abc" in szCustomMedia. Other rows' -1 is ignored.
    if (SetSelectionParam(row, value, pRcInfo, 0) == -1 && row == kRowMediaSize) {
      pRcInfo->pParams[row].nSelect = -1;
      CopyCut(pRcInfo->szCustomMedia, sizeof pRcInfo->szCustomMedia, value);
    }
  }
}

}  // namespace

Status LoadRcFile(const char* pszPath, RcInfo* pRcInfo) {
  // A settings file, -rcfile's too, is read only as a data file: no link,
  // FIFO or device, nothing beyond the size bound.
  std::string text;
  const Status read = ReadDataFile(pszPath, text);
  if (!read.ok()) return FileError(pszPath, read.system_error());
  const SettingsFileText file = ReadSettingsFileText(text, SettingsReading::kRecord);
  // Without a section name the record keeps the printer name it had.
  if (!file.section.empty()) {
    CopyCut(pRcInfo->szPrinterName, sizeof pRcInfo->szPrinterName, file.section.c_str());
  }
  for (const std::string& line : file.lines) ApplyParamLine(line.c_str(), pRcInfo);
  // Checked only after the lines are applied, so a failed load can leave the record changed.
  if (file.malformed) return Status::Failed(kErrPrinterName);
  return Status::Ok();
}

namespace {

// The value the row is saved with; false for a row that is not saved.
bool SavedValue(const RcInfo& record, const TapeList& tapes, int nRow, std::string& value) {
  const ParamEntry& param = record.pParams[nRow];
  if (RowInSet(kSaveNumericRows, nRow)) {
    value = std::to_string(param.nValue);
    return true;
  }
  if (!RowInSet(kSaveSelectionRows, nRow)) return false;
  // The current custom label wins over nSelect, which may still point at a listed size.
  if (nRow == kRowMediaSize && tapes.Current() != nullptr) {
    value = tapes.Current()->szId;
    return true;
  }
  // With 3 items only 0 to 2 select one; -1 or 3 leaves the row out of the file.
  if (param.nSelect < 0 || param.nSelect >= param.nItemCount) return false;
  value = param.ppszCmdItem[param.nSelect];
  return true;
}

}  // namespace

void PutSettingLine(FILE* fp, const RcInfo& record, const TapeList& tapes, int nRow) {
  NvPrint("nvlabelconf", "PutParamRcForm");
  std::string value;
  if (!SavedValue(record, tapes, nRow, value)) return;
  std::fprintf(fp, "%s=%s\n", record.pParams[nRow].pszName, value.c_str());
}

Status SaveSettingsFile(const char* pszPath, const RcInfo& record, const TapeList& tapes) {
  NvPrint("nvlabelconf", "SaveRcFile");
  std::vector<std::pair<std::string, std::string>> values;
  for (int row = 0; row < record.nParamCount; ++row) {
    NvPrint("nvlabelconf", "PutParamRcForm");
    std::string value;
    if (SavedValue(record, tapes, row, value)) values.emplace_back(record.pParams[row].pszName, value);
  }
  // The text is complete before the replacement begins, so rows without a value are already
  // dropped.
  const std::string text = SettingsFileTextOf(record.szPrinterName, values);
  FileReplacement replacement;
  const Status begun = replacement.Begin(pszPath);
  if (!begun.ok()) return FileError(pszPath, begun.system_error());
  replacement.Write(text.data(), text.size());
  const Status committed = replacement.Commit();
  if (!committed.ok()) return FileError(pszPath, committed.system_error());
  return Status::Ok();
}

void PutParamRcForm(FILE* fp, int nRow) { PutSettingLine(fp, g_rcInfo, g_tapelist, nRow); }

Status SaveRcFile(const char* pszPath) { return SaveSettingsFile(pszPath, g_rcInfo, g_tapelist); }
