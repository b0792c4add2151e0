#include "command_pair.h"

#include <cstdio>

#include "nv_error.h"

int NvErrorPair(int code, const char* pszFirst, const char* pszSecond) {
  char text[1025];
  std::snprintf(text, sizeof text, "%s %s", pszFirst, pszSecond);
  return NvError(code, text);
}
