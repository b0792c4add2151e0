#include "rc_file.h"

#include "file_read.h"

#include <cerrno>
#include <cstring>

#include "custom_tape.h"
#include "debug_tool.h"
#include "file_read.h"
#include "file_replace.h"
#include "nv_error.h"
#include "param_access.h"
#include "text_copy.h"

namespace {

constexpr size_t kMaxSectionName = 31;

// Reads a section header line. Returns false for a header without a name or
// with a name longer than the record holds.
bool ReadSectionName(const char* pszLine, char (&szName)[32]) {
  const char* start = pszLine + 1;
  const char* end = std::strchr(start, ']');
  size_t length = end != nullptr ? static_cast<size_t>(end - start) : std::strlen(start);
  if (length == 0 || length > kMaxSectionName) return false;
  std::memcpy(szName, start, length);
  szName[length] = '\0';
  return true;
}

void ApplyParamLine(const char* pszLine, RcInfo* pRcInfo) {
  char value[kLineBufferSize];
  int row = FindParamRow(*pRcInfo, pszLine, value, sizeof value);
  if (RowInSet(kLoadNumericRows, row)) {
    SetNumericalParam(row, value, pRcInfo, 0);
  } else if (RowInSet(kLoadSelectionRows, row)) {
    if (SetSelectionParam(row, value, pRcInfo, 0) == -1 && row == kRowMediaSize) {
      pRcInfo->pParams[row].nSelect = -1;
      CopyCut(pRcInfo->szCustomMedia, sizeof pRcInfo->szCustomMedia, value);
    }
  }
}

}  // namespace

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

Status LoadRcFile(const char* pszPath, RcInfo* pRcInfo) {
  // A settings file, -rcfile's too, is read only as a data file: no link,
  // FIFO or device, nothing beyond the size bound.
  FILE* fp = nullptr;
  const Status opened = OpenDataFile(pszPath, fp);
  if (!opened.ok()) return FileError(pszPath, opened.system_error());

  bool inSection = false;
  char line[kLineBufferSize];
  int readError = 0;
  for (;;) {
    errno = 0;
    if (ReadLine(line, kReadLineSize, fp) == nullptr) {
      // The end of the file, or a read error, which is no end: settings
      // after it would be reset silently by the next save.
      if (std::ferror(fp) != 0) readError = errno != 0 ? errno : EIO;
      break;
    }
    EraseSpace(line);
    if (line[0] == '\0' || line[0] == '#') continue;
    if (line[0] == '[') {
      // Only the first line that counts may be the header.
      if (inSection || !ReadSectionName(line, pRcInfo->szPrinterName)) {
        std::fclose(fp);
        return Status::Failed(kErrPrinterName);
      }
      inSection = true;
      continue;
    }
    if (!inSection) {
      std::fclose(fp);
      return Status::Failed(kErrPrinterName);
    }
    ApplyParamLine(line, pRcInfo);
  }
  std::fclose(fp);
  if (readError != 0) return FileError(pszPath, readError);
  return Status::Ok();
}

void PutSettingLine(FILE* fp, const RcInfo& record, const TapeList& tapes, int nRow) {
  NvPrint("nvlabelconf", "PutParamRcForm");
  const ParamEntry& param = record.pParams[nRow];
  if (RowInSet(kSaveNumericRows, nRow)) {
    std::fprintf(fp, "%s=%d\n", param.pszName, param.nValue);
  } else if (RowInSet(kSaveSelectionRows, nRow)) {
    if (nRow == kRowMediaSize && tapes.Current() != nullptr) {
      std::fprintf(fp, "%s=%s\n", param.pszName, tapes.Current()->szId);
    } else if (param.nSelect >= 0 && param.nSelect < param.nItemCount) {
      std::fprintf(fp, "%s=%s\n", param.pszName, param.ppszCmdItem[param.nSelect]);
    }
  }
}

Status SaveSettingsFile(const char* pszPath, const RcInfo& record, const TapeList& tapes) {
  NvPrint("nvlabelconf", "SaveRcFile");
  FileReplacement replacement;
  const Status begun = replacement.Begin(pszPath);
  if (!begun.ok()) return FileError(pszPath, begun.system_error());
  FILE* fp = replacement.stream();
  std::fprintf(fp, "[%s]\n", record.szPrinterName);
  for (int row = 0; row < record.nParamCount; ++row) PutSettingLine(fp, record, tapes, row);
  const Status committed = replacement.Commit();
  if (!committed.ok()) return FileError(pszPath, committed.system_error());
  return Status::Ok();
}

void PutParamRcForm(FILE* fp, int nRow) { PutSettingLine(fp, g_rcInfo, g_tapelist, nRow); }

Status SaveRcFile(const char* pszPath) { return SaveSettingsFile(pszPath, g_rcInfo, g_tapelist); }
