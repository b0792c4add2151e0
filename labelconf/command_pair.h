// Failures that name an option and its value.
#ifndef COMMAND_PAIR_H
#define COMMAND_PAIR_H

#include "nv_error.h"

// A failure of code whose text is "<first> <second>", cut to the 1024
// characters a message holds.
NvStatus PairError(NvErrorCode code, const char* pszFirst, const char* pszSecond);

#endif
