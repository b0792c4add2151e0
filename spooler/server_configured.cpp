#include "server_configured.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <strings.h>

namespace {

// Whether the client.conf at path has a ServerName line with a value.
bool NamesAServer(const std::string& path) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const std::string directive = "ServerName";
    if (strncasecmp(line.c_str() + start, directive.c_str(), directive.size()) != 0) continue;
    const size_t after = start + directive.size();
    if (after < line.size() && (line[after] == ' ' || line[after] == '\t') &&
        line.find_first_not_of(" \t\r", after) != std::string::npos) {
      return true;
    }
  }
  return false;
}

bool IsSocket(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

bool CupsServerConfigured() {
  const char* server = std::getenv("CUPS_SERVER");
  if (server != nullptr && *server != '\0') return true;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    if (NamesAServer(std::string(home) + "/.cups/client.conf")) return true;
  }
  const char* root = std::getenv("CUPS_SERVERROOT");
  if (NamesAServer(std::string(root != nullptr && *root != '\0' ? root : "/etc/cups") +
                   "/client.conf")) {
    return true;
  }
  return IsSocket("/run/cups/cups.sock") || IsSocket("/var/run/cups/cups.sock");
}
