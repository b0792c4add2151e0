/*
 * Both functions ignore their arguments, so messages passed here are discarded.
 */
#include "debug_tool.h"

void NvPrint(const char*, const char*) {}

int Debug_dummy(const char*, ...) { return 0; }
