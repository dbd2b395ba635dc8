// SPDX-License-Identifier: MIT
// The kernel objects behind HANDLEs: one table serves device files, events and
// whatever else gets a handle, so that CloseHandle works for all of them.
// Internal to platform/win.
#pragma once

#include <functional>
#include <memory>

#include "platform/win/windef.h"

namespace win::kernel {

class Object {
 public:
  virtual ~Object() = default;
  // CloseHandle calls it as the handle goes away.
  virtual void OnClose() {}
};

// Handle values are never reused, so a stale handle stays invalid.
HANDLE Insert(std::shared_ptr<Object> object);
std::shared_ptr<Object> Find(HANDLE handle);
std::shared_ptr<Object> Remove(HANDLE handle);
void ForEach(const std::function<void(HANDLE, const std::shared_ptr<Object>&)>& fn);

template <class T>
std::shared_ptr<T> FindAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(Find(handle));
}

class Event final : public Object {
 public:
  Event(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}

  void Set() { signalled_ = true; }
  void Reset() { signalled_ = false; }
  bool Signalled() const { return signalled_; }

  // Takes the signal as a satisfied wait does: an auto-reset event falls back
  // to not signalled. False when the event is not signalled.
  bool Consume() {
    if (!signalled_) return false;
    if (!manualReset_) signalled_ = false;
    return true;
  }

 private:
  bool manualReset_;
  bool signalled_;
};

// Sets the event behind `handle`, if it is one.
void SignalEvent(HANDLE handle);

}  // namespace win::kernel
