#include "server_configured.h"

#include <cstdlib>
#include <cstring>

#include "cups_api.h"

bool CupsServerConfigured(const CupsApi& cups) {
  const char* named = std::getenv("CUPS_SERVER");
  if (named != nullptr && *named != '\0') return true;
  // libcups' choice: a client.conf's ServerName, else the local socket when
  // it is there, else "localhost", its default for no server at all.
  const char* server = cups.cupsServer();
  return server != nullptr && std::strcmp(server, "localhost") != 0;
}
