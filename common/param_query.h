// Read-side queries over the settings record, for programs that turn the
// stored settings into printer values.
#ifndef PARAM_QUERY_H
#define PARAM_QUERY_H

#include "param_table.h"

// Current setting of a row as text: the decimal value of a numeric row held
// within its range, or the description of the selected item. Returns 0, or
// -1 when there is no valid setting, it needs nSize - 1 characters or more,
// or nSize is negative.
int GetParamItemValue(int nRow, const RcInfo* pRcInfo, char* pszBuf, int nSize);

// Printer value (0 to 65535) of the parameter with identifier nParamId, or
// -1 when there is none.
int GetDvrInnerValue(int nParamId, const RcInfo* pRcInfo);

// 1 when pszValue is an item of the "{a,b,...}" list in pszList, else 0.
// For type 1 items are numbers or "low~high" ranges, and the list text is
// cut into pieces by the call.
int IsItemHit(int nType, const char* pszValue, char* pszList);

#endif
