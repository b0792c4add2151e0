// Serialises the runs of both tools on one model: each run holds an
// exclusive lock on the model's inf/ directory until it ends.
#ifndef MODELLOCK_H
#define MODELLOCK_H

#include <string>

// Takes the lock on the directory, waiting for another holder to finish;
// a process that holds it already gets it again at once. Returns the
// descriptor that holds it (kept open until the process ends), or -1 with
// errno set.
int LockModelDirectory(const std::string& infDir);

#endif
