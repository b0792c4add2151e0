// The files the kit's runs lock to take turns: on a model's data (a file in
// its inf/ directory) and on a CUPS queue (a file in a directory of the
// kit's own under /run/lock). The runs are root's: a lock file is one only
// its owner can open, so no other user can take or block the lock, and
// every wait for it is bounded.
#ifndef LOCK_FILE_H
#define LOCK_FILE_H

#include <string>

#include "status.h"

// How long a run waits for a lock before it gives up.
inline constexpr int kLockWaitSeconds = 60;
// Shortens that bound, for tests: 1 to 60, digits only; else ignored.
inline constexpr char kLockWaitVariable[] = "NV_LOCK_WAIT_SECONDS";

// Opens, creating it 0600 when it is not there, the lock file at path
// without following a link or blocking on anything that is not a plain
// file, its descriptor in fd. Refused (fd -1) unless it is a regular file
// owned by the running user: ELOOP for a link, EINVAL for another kind of
// file, EPERM for another owner. Group and other bits it may have are taken
// away.
Status OpenLockFile(const std::string& path, int& fd);

// Takes the flock (LOCK_SH or LOCK_EX) on fd, opened from path, waiting at
// most seconds. At a terminal, a wait of more than a second is said once on
// standard error. Fails with the system's reason, or, past the bound, with
// ETIMEDOUT and a text that names the lock and the process holding it where
// the kernel tells it.
Status LockWithin(int fd, int operation, const std::string& path, int seconds);

// The bound runs wait for: kLockWaitSeconds, or what kLockWaitVariable sets.
int LockWaitSeconds();

#endif
