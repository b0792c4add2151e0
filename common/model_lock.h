// Serialises the runs of both tools on one model: each run holds a lock on
// the model's inf/ directory until it ends. A run that changes files holds
// it exclusively; a run that only reads may share it with other readers.
#ifndef MODEL_LOCK_H
#define MODEL_LOCK_H

#include <string>

enum LockKind {
  kLockExclusive,  // no other holder at all
  kLockShared,     // other shared holders, no exclusive one
};

// Takes the lock on the directory, waiting for a holder it cannot share
// with to finish; a process that holds it already gets it again at once, or
// after changing its kind when another kind is asked for. Returns the
// descriptor that holds it (kept open until the process ends), or -1 with
// errno set.
int LockModelDirectory(const std::string& infDir, LockKind kind = kLockExclusive);

#endif
