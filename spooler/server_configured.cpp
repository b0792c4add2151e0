#include "server_configured.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "cups_api.h"

namespace {

// Where Debian's CUPS keeps its configuration when CUPS_SERVERROOT is unset.
constexpr const char* kSystemServerRoot = "/etc/cups";

std::string CupsServerRoot() {
  const char* root = std::getenv("CUPS_SERVERROOT");
  return root != nullptr && *root != '\0' ? root : kSystemServerRoot;
}

bool ServerInstalled() {
  struct stat st;
  // Any answer but "not there" (even "permission denied") means CUPS is
  // installed here.
  if (stat((CupsServerRoot() + "/cupsd.conf").c_str(), &st) == 0) return true;
  return errno != ENOENT && errno != ENOTDIR;
}

}  // namespace

bool CupsServerConfigured(const CupsApi& cups) {
  const char* named = std::getenv("CUPS_SERVER");
  if (named != nullptr && *named != '\0') return true;
  // libcups' choice: a client.conf's ServerName, else the local socket when
  // it is there, else "localhost", its default for no server at all.
  const char* server = cups.cupsServer();
  if (server != nullptr && std::strcmp(server, "localhost") != 0) return true;
  return ServerInstalled();
}
