// Whether this user has any CUPS server to talk to. A machine whose spooler
// is not CUPS has no queue to keep in step: the spooler side then leaves
// the queue alone instead of failing every label change.
#ifndef SERVER_CONFIGURED_H
#define SERVER_CONFIGURED_H

// True when CUPS_SERVER is set, a client.conf (~/.cups/client.conf, or
// client.conf under CUPS_SERVERROOT, /etc/cups by default) names a
// ServerName, or the local server's socket is there.
bool CupsServerConfigured();

#endif
