// The CUPS client library, loaded when a run first needs the server. Most
// runs that start nvsizetoolcups (the removal before every addition of a
// new label) have nothing to ask the server, and loading the library with
// its dependencies costs more than all the rest of such a run.
#ifndef CUPS_API_H
#define CUPS_API_H

#include <cups/cups.h>

#include <string>

// The library's functions that the queue access calls.
#define NV_CUPS_FUNCTIONS(X) \
  X(cupsDoIORequest)         \
  X(cupsDoRequest)           \
  X(cupsEncryption)          \
  X(cupsGetFd)               \
  X(cupsLastError)           \
  X(cupsLastErrorString)     \
  X(cupsServer)              \
  X(cupsUser)                \
  X(httpAssembleURIf)        \
  X(httpClose)               \
  X(httpConnect2)            \
  X(httpError)               \
  X(httpGetFd)               \
  X(httpSetTimeout)          \
  X(httpStatus)              \
  X(ippAddOutOfBand)         \
  X(ippAddString)            \
  X(ippAddStrings)           \
  X(ippDelete)               \
  X(ippErrorString)          \
  X(ippFindAttribute)        \
  X(ippFindNextAttribute)    \
  X(ippGetInteger)           \
  X(ippGetString)            \
  X(ippNewRequest)           \
  X(ippPort)

struct CupsApi {
#define NV_CUPS_POINTER(name) decltype(&::name) name = nullptr;
  NV_CUPS_FUNCTIONS(NV_CUPS_POINTER)
#undef NV_CUPS_POINTER
};

// The library's functions, loaded on the first call (the same ones after
// it); nullptr, with why in error, when the library or one of them cannot
// be loaded.
const CupsApi* LoadCupsApi(std::string& error);

#endif
