#include "usage.h"

#include <cstring>
#include <string>

#include "custom_tape.h"
#include "debug_tool.h"

namespace {

constexpr int kFirstListedRow = 3;   // -cutend
constexpr int kLastListedRow = 16;   // -media

void PrintRow(FILE* fp, const ParamEntry& param, int nRow) {
  std::fprintf(fp, " %-6s : %s\n", param.pszCommand, param.pszName);
  if (param.nItemCount == 0) {
    std::fprintf(fp, "   (%d ~ %d) :", param.nMin, param.nMax);
    std::fprintf(fp, "   numerical value\n");
    return;
  }
  for (int item = 0; item < param.nItemCount; ++item) {
    std::fprintf(fp, "   %-9s : %s\n", param.ppszCmdItem[item], param.ppszPrmItem[item]);
  }
  if (nRow == kLastListedRow) {
    // One line per custom label, as "   %-9s : %s\n" gives it, built by
    // hand: thousands of labels must not cost a formatted print each.
    std::string lines;
    for (int i = 0; i < g_tapelist.nCount; ++i) {
      const char* name = g_tapelist.pTapes[i].szName;
      const size_t length = std::strlen(name);
      lines.append("   ").append(name, length);
      if (length < 9) lines.append(9 - length, ' ');
      lines.append(" : ").append(name, length).append("\n");
    }
    std::fwrite(lines.data(), 1, lines.size(), fp);
  }
}

}  // namespace

int NvCaption(const char* pszProgram, FILE* fp, const char* pszPrinter, const RcInfo* pRcInfo,
              int nHeaderOnly) {
  NvPrint("nvlabelconf", "NvCaption");
  if (pszPrinter != nullptr) {
    std::fprintf(fp, "Usage on %s:\n", pszPrinter);
  } else {
    std::fprintf(fp, "Usage:\n");
    pszPrinter = "[printer name]";
  }
  std::fprintf(fp, "%s -P %s <[option command] [setting]>...\n\n", pszProgram, pszPrinter);
  if (nHeaderOnly == 1 || pRcInfo == nullptr) return 0;

  for (int row = kFirstListedRow; row <= kLastListedRow && row < pRcInfo->nParamCount; ++row) {
    const ParamEntry& param = pRcInfo->pParams[row];
    if (param.pszCommand == nullptr) continue;
    PrintRow(fp, param, row);
  }
  std::fprintf(fp, " %-6s \n", "-rcfile");
  std::fprintf(fp, "   %-9s\n", "The rc file full path");
  return 0;
}
