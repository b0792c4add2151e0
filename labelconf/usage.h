// The settings tool's usage text: the header alone, or the full listing of
// the options with their choices or ranges and the custom labels.
#ifndef USAGE_H
#define USAGE_H

#include <cstdio>

#include "param_table.h"

// Prints the header, and unless nHeaderOnly is 1 the listing of the rows of
// pRcInfo that have options, on fp. pszPrinter may be nullptr. Returns 0.
int NvCaption(const char* pszProgram, FILE* fp, const char* pszPrinter, const RcInfo* pRcInfo,
              int nHeaderOnly);

#endif
