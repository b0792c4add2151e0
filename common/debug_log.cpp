#include "debug_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// The place every program of the driver logs to; its name is older than
// this kit and is kept so that one log still serves all of them.
const char kDebugLogPath[] = "/tmp/nvinkjet_lprng_debuglog.txt";

namespace {

// The log sits in a world-writable directory: never follow a link planted
// at its name.
FILE* OpenLog(const char* path) {
  int fd = open(path, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  FILE* fp = fdopen(fd, "a+");
  if (fp == nullptr) close(fd);
  return fp;
}

}  // namespace

DebugLog::~DebugLog() {
  if (fp_ != nullptr) std::fclose(fp_);
}

int DebugLog::Printf(const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  int written = VPrintf(pszFormat, args);
  va_end(args);
  return written;
}

int DebugLog::VPrintf(const char* pszFormat, va_list args) {
  if (fp_ == nullptr) {
    fp_ = OpenLog(path_);
    if (fp_ == nullptr) {
      std::printf("\n!!! log file open error.!!! [%s]\n", path_);
      std::exit(1);
    }
  }
  int written = std::vfprintf(fp_, pszFormat, args);
  if (written < 0) {
    std::printf("\n!!! log file write error.!!! [%s]\n", path_);
    std::exit(1);
  }
  std::fflush(fp_);
  return written;
}

int Debug_printf(const char* pszFormat, ...) {
  // Made on the first message: the programs do no work before main.
  static DebugLog log(kDebugLogPath);
  va_list args;
  va_start(args, pszFormat);
  int written = log.VPrintf(pszFormat, args);
  va_end(args);
  return written;
}
