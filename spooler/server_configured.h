// Whether this machine has any CUPS server to talk to. A machine whose
// spooler is not CUPS has no queue to keep in step: the spooler side then
// leaves the queue alone instead of failing every label change. CUPS that is
// installed but stopped is not that case: the change fails, or a nightly
// --sync would report success while the queue drifts.
#ifndef SERVER_CONFIGURED_H
#define SERVER_CONFIGURED_H

struct CupsApi;

// True when CUPS_SERVER is set, or libcups finds a server in the user's or
// the system's client.conf, or the local server's socket is there, or a CUPS
// server is installed here (its cupsd.conf under the server root). The server
// is asked of libcups itself, which falls back to "localhost" when it finds
// none.
bool CupsServerConfigured(const CupsApi& cups);

#endif
