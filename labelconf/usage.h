// The settings tool's usage text: the header alone, or the full listing of
// the options with their choices or ranges and the custom labels.
#ifndef USAGE_H
#define USAGE_H

#include <cstdio>

#include "custom_tape.h"
#include "param_table.h"

// Prints the header "Usage on <printer>:" (or "Usage:" for no printer) and
// the command's form on fp.
void PrintUsageHeader(const char* pszProgram, FILE* fp, const char* pszPrinter);

// Prints the header and the listing of the record's rows that have
// options, with the custom labels among the media sizes, and the tool's own
// options.
void PrintSettingsListing(const char* pszProgram, FILE* fp, const char* pszPrinter,
                          const RcInfo& record, const TapeList& tapes);

// The header, and unless nHeaderOnly is 1 the listing of pRcInfo with
// g_tapelist's labels. pszPrinter may be nullptr. Returns 0.
int NvCaption(const char* pszProgram, FILE* fp, const char* pszPrinter, const RcInfo* pRcInfo,
              int nHeaderOnly);

#endif
