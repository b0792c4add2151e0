#include "debug_tool.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

const char kDebugLogPath[] = "/tmp/nvinkjet_lprng_debuglog.txt";

namespace {

const char* g_logPath = kDebugLogPath;
FILE* logfp = nullptr;

// The log sits in a world-writable directory: never follow a link planted
// at its name.
FILE* OpenLog(const char* path) {
  int fd = open(path, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  FILE* fp = fdopen(fd, "a+");
  if (fp == nullptr) close(fd);
  return fp;
}

}  // namespace

void NvPrint(const char*, const char*) {}

int Debug_dummy(const char*, ...) { return 0; }

int Debug_printf(const char* pszFormat, ...) {
  if (logfp == nullptr) {
    logfp = OpenLog(g_logPath);
    if (logfp == nullptr) {
      std::printf("\n!!! log file open error.!!! [%s]\n", g_logPath);
      std::exit(1);
    }
  }
  va_list args;
  va_start(args, pszFormat);
  int written = std::vfprintf(logfp, pszFormat, args);
  va_end(args);
  if (written < 0) {
    std::printf("\n!!! log file write error.!!! [%s]\n", g_logPath);
    std::exit(1);
  }
  std::fflush(logfp);
  return written;
}

void Debug_UseLogPathForTest(const char* pszPath) {
  if (logfp != nullptr) std::fclose(logfp);
  logfp = nullptr;
  g_logPath = pszPath;
}
