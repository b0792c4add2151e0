#include "cups_api.h"

#include <dlfcn.h>

namespace {

// The library's name with the interface version the headers describe.
const char kLibrary[] = "libcups.so.2";

bool Load(CupsApi& api, std::string& error) {
  // Bound lazily: the library and the many it needs would otherwise have
  // every one of their calls resolved before the first request, though a
  // run makes only a few; each function used here is looked up below.
  void* library = dlopen(kLibrary, RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    error =
        std::string("cannot load the CUPS client library: ") + (why != nullptr ? why : kLibrary);
    return false;
  }
  // Kept loaded until the process ends: the queue's connection uses it.
#define NV_CUPS_LOAD(name)                                                        \
  api.name = reinterpret_cast<decltype(api.name)>(dlsym(library, #name));         \
  if (api.name == nullptr) {                                                      \
    error = std::string("the CUPS client library ") + kLibrary + " lacks " #name; \
    return false;                                                                 \
  }
  NV_CUPS_FUNCTIONS(NV_CUPS_LOAD)
#undef NV_CUPS_LOAD
  return true;
}

}  // namespace

const CupsApi* LoadCupsApi(std::string& error) {
  static CupsApi api;
  static std::string load_error;
  // Runs once, after the two statics it fills; a failure is remembered too, so later calls return
  // the same error without trying again.
  static const bool loaded = Load(api, load_error);
  error = load_error;
  return loaded ? &api : nullptr;
}
