/*
 * Writes the settings tool's help to a stream: a header with the command's form and, for the full
 * listing, a block for each listed table row with an option word, then the tool's own options that
 * have a usage line. NvCaption picks header or listing, and the listing prints the header itself.
 * PrintRow gives a row its range or its choices, and the custom labels follow the choices of the
 * media row.
 */
#include "usage.h"

#include <cstring>
#include <memory>
#include <string>

#include "custom_tape.h"
#include "debug_tool.h"
#include "settings_command.h"
#include "standard_output.h"

namespace {

// Both ends are included. PrintRow also hangs the custom labels on the last row, so changing it
// moves them too.
constexpr int kFirstListedRow = 3;   // -cutend
constexpr int kLastListedRow = 16;   // -media

void PrintRow(FILE* fp, const ParamEntry& param, int nRow, const TapeList& tapes) {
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
    // At a terminal, no name's bytes may work as a control sequence.
    const bool terminal = ToTerminal(fp);
    // Written a block at a time; a line takes at most two names of 32
    // bytes and 16 more.
    constexpr size_t kBlock = 16384;
    // The 16 are 3 spaces, up to 9 of padding, 3 for the separator and the line feed. A 5-byte
    // name takes 3 + 5 + 4 + 3 + 5 + 1 = 21 bytes. The bound counts on names, ForTerminal's text
    // included, of at most kTapeTextMax bytes.
    constexpr size_t kMostLine = 2 * kTapeTextMax + 16;
    std::unique_ptr<char[]> block(new char[kBlock]);
    char* const start = block.get();
    char* out = start;
    std::string shown;
    for (int i = 0; i < tapes.Count(); ++i) {
      if (static_cast<size_t>(out - start) > kBlock - kMostLine) {
        std::fwrite(start, 1, static_cast<size_t>(out - start), fp);
        out = start;
      }
      const char* name = tapes[i].szName;
      if (terminal) {
        // shown outlives this block, so name stays valid for both copies below.
        shown = ForTerminal(name);
        name = shown.c_str();
      }
      const size_t length = std::strlen(name);
      std::memcpy(out, "   ", 3);
      std::memcpy(out + 3, name, length);
      out += 3 + length;
      for (size_t pad = length; pad < 9; ++pad) *out++ = ' ';
      std::memcpy(out, " : ", 3);
      std::memcpy(out + 3, name, length);
      out += 3 + length;
      *out++ = '\n';
    }
    // Without this the labels since the last full block would be lost.
    std::fwrite(start, 1, static_cast<size_t>(out - start), fp);
  }
}

}  // namespace

void PrintUsageHeader(const char* pszProgram, FILE* fp, const char* pszPrinter) {
  if (pszPrinter != nullptr) {
    std::fprintf(fp, "Usage on %s:\n", pszPrinter);
  } else {
    std::fprintf(fp, "Usage:\n");
    pszPrinter = "[printer name]";
  }
  std::fprintf(fp, "%s -P %s <[option command] [setting]>...\n\n", pszProgram, pszPrinter);
}

void PrintSettingsListing(const char* pszProgram, FILE* fp, const char* pszPrinter,
                          const RcInfo& record, const TapeList& tapes) {
  PrintUsageHeader(pszProgram, fp, pszPrinter);
  for (int row = kFirstListedRow; row <= kLastListedRow && row < record.nParamCount; ++row) {
    const ParamEntry& param = record.pParams[row];
    if (param.pszCommand == nullptr) continue;
    PrintRow(fp, param, row, tapes);
  }
  for (const ToolOption& option : kToolOptions) {
    if (option.usage == nullptr) continue;
    std::fprintf(fp, " %-6s \n", option.word);
    std::fprintf(fp, "   %-9s\n", option.usage);
  }
}

int NvCaption(const char* pszProgram, FILE* fp, const char* pszPrinter, const RcInfo* pRcInfo,
              int nHeaderOnly) {
  NvPrint("nvlabelconf", "NvCaption");
  // Only the value 1 asks for the header alone; a null record leaves nothing to list.
  if (nHeaderOnly == 1 || pRcInfo == nullptr) {
    PrintUsageHeader(pszProgram, fp, pszPrinter);
  } else {
    PrintSettingsListing(pszProgram, fp, pszPrinter, *pRcInfo, g_tapelist);
  }
  return 0;
}
