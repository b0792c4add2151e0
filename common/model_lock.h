// Serialises the runs of both tools on one model: each run holds a lock on
// the model's lock file (ModelLockPath) until it ends. A run that changes
// files holds it exclusively; a run that only reads may share it with other
// readers. The file is one only its owner, root, can open (lock_file.h): no
// other user can take the lock and make root's runs wait.
#ifndef MODEL_LOCK_H
#define MODEL_LOCK_H

#include <string>

#include "status.h"

enum LockKind {
  kLockExclusive,  // no other holder at all
  kLockShared,     // other shared holders, no exclusive one
};

// The lock as a run holds it: taken by Acquire, given up by Release or when
// the handle goes. A handle moves but is never copied, so exactly one owner
// lets go.
class ModelLock {
 public:
  ModelLock() = default;
  ModelLock(const ModelLock&) = delete;
  ModelLock& operator=(const ModelLock&) = delete;
  ModelLock(ModelLock&& other) noexcept;
  ModelLock& operator=(ModelLock&& other) noexcept;
  ~ModelLock() { Release(); }

  // Takes the lock of the file, made when it is not there, waiting for
  // holders it cannot share with at most LockWaitSeconds(); a handle that
  // holds a lock gives it up first. Fails with the system's reason when the
  // file cannot be opened or locked, or is not the running user's own
  // regular file; with ETIMEDOUT, naming the holder, past the bound.
  Status Acquire(const std::string& lockPath, LockKind kind);

  bool held() const { return fd_ >= 0; }

  void Release();

 private:
  int fd_ = -1;  // the open lock file
};

#endif
