/*
 * Joins an option and its value into the text of one failure.
 */
#include "command_pair.h"

#include <cstdio>

NvStatus PairError(NvErrorCode code, const char* pszFirst, const char* pszSecond) {
  char text[1025];
  std::snprintf(text, sizeof text, "%s %s", pszFirst, pszSecond);
  return NvStatus::Error(code, text);
}
