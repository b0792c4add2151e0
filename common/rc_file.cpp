#include "rc_file.h"

#include <cerrno>
#include <cstring>

#include "custom_tape.h"
#include "debug_tool.h"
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
  int row = ParamSearch(pszLine, value, sizeof value);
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

NvStatus LoadRcFile(const char* pszPath, RcInfo* pRcInfo) {
  FILE* fp = std::fopen(pszPath, "r");
  if (fp == nullptr) return NvStatus::Error(kErrOpenFile, pszPath, errno);

  bool inSection = false;
  char line[kLineBufferSize];
  while (ReadLine(line, kReadLineSize, fp) != nullptr) {
    EraseSpace(line);
    if (line[0] == '\0' || line[0] == '#') continue;
    if (line[0] == '[') {
      // Only the first line that counts may be the header.
      if (inSection || !ReadSectionName(line, pRcInfo->szPrinterName)) {
        std::fclose(fp);
        return NvStatus::Error(kErrPrinterName);
      }
      inSection = true;
      continue;
    }
    if (!inSection) {
      std::fclose(fp);
      return NvStatus::Error(kErrPrinterName);
    }
    ApplyParamLine(line, pRcInfo);
  }
  // A read error is not the end of the file: settings after it would be
  // reset silently by the next save.
  const bool readError = std::ferror(fp) != 0;
  const int error = errno;
  std::fclose(fp);
  if (readError) return NvStatus::Error(kErrOpenFile, pszPath, error);
  return NvStatus::Ok();
}

void PutParamRcForm(FILE* fp, int nRow) {
  NvPrint("nvlabelconf", "PutParamRcForm");
  const ParamEntry& param = g_rcInfo.pParams[nRow];
  if (RowInSet(kSaveNumericRows, nRow)) {
    std::fprintf(fp, "%s=%d\n", param.pszName, param.nValue);
  } else if (RowInSet(kSaveSelectionRows, nRow)) {
    if (nRow == kRowMediaSize && g_tapelist.nCurrent >= 0 &&
        g_tapelist.nCurrent < g_tapelist.nCount) {
      std::fprintf(fp, "%s=%s\n", param.pszName, g_tapelist.pTapes[g_tapelist.nCurrent].szId);
    } else if (param.nSelect >= 0 && param.nSelect < param.nItemCount) {
      std::fprintf(fp, "%s=%s\n", param.pszName, param.ppszCmdItem[param.nSelect]);
    }
  }
}

NvStatus SaveRcFile(const char* pszPath) {
  NvPrint("nvlabelconf", "SaveRcFile");
  FileReplacement replacement;
  FILE* fp = replacement.Begin(pszPath);
  if (fp == nullptr) return NvStatus::Error(kErrOpenFile, pszPath, errno);
  std::fprintf(fp, "[%s]\n", g_rcInfo.szPrinterName);
  for (int row = 0; row < g_rcInfo.nParamCount; ++row) PutParamRcForm(fp, row);
  if (!replacement.Commit()) return NvStatus::Error(kErrOpenFile, pszPath, errno);
  return NvStatus::Ok();
}
