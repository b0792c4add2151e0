// Serialises the runs of both tools on one model: each run holds a lock on
// the model's inf/ directory until it ends. A run that changes files holds
// it exclusively; a run that only reads may share it with other readers.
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

  // Takes the lock on the directory, waiting for holders it cannot share
  // with; a handle that holds a lock gives it up first. Fails with the
  // system's reason when the directory cannot be opened or locked.
  Status Acquire(const std::string& infDir, LockKind kind);

  bool held() const { return fd_ >= 0; }

  void Release();

 private:
  int fd_ = -1;  // the open directory whose file the lock belongs to
};

#endif
