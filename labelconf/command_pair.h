// Error reports that name an option and its value.
#ifndef COMMAND_PAIR_H
#define COMMAND_PAIR_H

// Reports code through NvError with the text "<first> <second>", cut to the
// 1024 characters a message holds; returns code.
int NvErrorPair(int code, const char* pszFirst, const char* pszSecond);

#endif
