/*
 * Joins two texts with a space and reports them through NvError.
 */
#include "commandpair.h"

#include <cstdio>

#include "nverror.h"

int NvErrorPair(int code, const char* pszFirst, const char* pszSecond) {
  char text[1025];
  std::snprintf(text, sizeof text, "%s %s", pszFirst, pszSecond);
  return NvError(code, text);
}
