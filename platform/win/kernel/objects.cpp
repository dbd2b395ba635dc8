// SPDX-License-Identifier: MIT
#include "platform/win/kernel/objects.h"

#include <map>
#include <utility>

#include "platform/win/kernel.h"

namespace win::kernel {
namespace {

struct Table {
  std::map<HANDLE, std::shared_ptr<Object>> objects;
  std::uintptr_t next = 0x100;
};

Table& Handles() {
  static Table table;
  return table;
}

}  // namespace

HANDLE Insert(std::shared_ptr<Object> object) {
  Table& t = Handles();
  HANDLE handle = reinterpret_cast<HANDLE>(t.next);
  t.next += 4;
  t.objects.emplace(handle, std::move(object));
  return handle;
}

std::shared_ptr<Object> Find(HANDLE handle) {
  Table& t = Handles();
  auto it = t.objects.find(handle);
  return it == t.objects.end() ? nullptr : it->second;
}

std::shared_ptr<Object> Remove(HANDLE handle) {
  Table& t = Handles();
  auto node = t.objects.extract(handle);
  return node.empty() ? nullptr : std::move(node.mapped());
}

void ForEach(const std::function<void(HANDLE, const std::shared_ptr<Object>&)>& fn) {
  // A copy, so that fn may open or close handles.
  auto objects = Handles().objects;
  for (const auto& [handle, object] : objects) fn(handle, object);
}

void SignalEvent(HANDLE handle) {
  if (auto event = FindAs<Event>(handle)) event->Set();
}

}  // namespace win::kernel

BOOL WINAPI CloseHandle(HANDLE object) {
  // The object itself goes when its last user lets go: a device file that is
  // being waited on stays alive until the wait returns.
  std::shared_ptr<win::kernel::Object> removed = win::kernel::Remove(object);
  if (!removed) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  removed->OnClose();
  return TRUE;
}
