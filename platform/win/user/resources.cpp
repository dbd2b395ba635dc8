// SPDX-License-Identifier: MIT
// The executable's module and the resources registered with it: string
// table, icons, bitmaps and dialog templates.
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/win/kernel.h"
#include "platform/win/user/user_state.h"

namespace win {
namespace {

const HMODULE kExecutable = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x400000));

struct Icon {
  ImageData image;
  int resourceId = 0;
};

struct Registry {
  std::vector<ResourceSet> sets;
  std::map<HICON, Icon> icons;
  std::map<int, HICON> loadedIcons;  // shared: loading twice gives the same icon
  std::map<int, HICON> systemIcons;
  std::uintptr_t nextIcon = 0x50000;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

bool IsOurModule(HINSTANCE instance) { return instance == nullptr || instance == kExecutable; }

const ImageResource* FindImage(const std::vector<ImageResource> ResourceSet::*list, int id) {
  for (const ResourceSet& set : TheRegistry().sets) {
    for (const ImageResource& image : set.*list) {
      if (image.id == id) return &image;
    }
  }
  return nullptr;
}

HICON NewIcon(const Icon& icon) {
  Registry& r = TheRegistry();
  HICON handle = reinterpret_cast<HICON>(r.nextIcon);
  r.nextIcon += 4;
  r.icons[handle] = icon;
  return handle;
}

}  // namespace

void RegisterResources(const ResourceSet& set) { TheRegistry().sets.push_back(set); }

const DialogTemplate* FindDialogTemplate(HINSTANCE module, LPCSTR name) {
  if (!IsOurModule(module) || name == nullptr) return nullptr;
  int id = user::IdFromResourceName(name);
  for (const ResourceSet& set : TheRegistry().sets) {
    for (const DialogTemplate& t : set.dialogs) {
      if (t.id == id) return &t;
    }
  }
  return nullptr;
}

BOOL GetIconImage(HICON icon, ImageData* image) {
  auto it = TheRegistry().icons.find(icon);
  if (it == TheRegistry().icons.end() || image == nullptr) return FALSE;
  *image = it->second.image;
  return TRUE;
}

namespace user {

int IconResourceId(HICON icon) {
  auto it = TheRegistry().icons.find(icon);
  return it == TheRegistry().icons.end() ? 0 : it->second.resourceId;
}

const VersionResource* FindVersionResource() {
  for (const ResourceSet& set : TheRegistry().sets) {
    if (set.version != nullptr) return set.version;
  }
  return nullptr;
}

bool PngSize(const unsigned char* bytes, std::size_t size, int* width, int* height) {
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes == nullptr || size < 24 || std::memcmp(bytes, signature, 8) != 0) return false;
  auto be32 = [&](std::size_t at) {
    return static_cast<int>((static_cast<std::uint32_t>(bytes[at]) << 24) | (bytes[at + 1] << 16) |
                            (bytes[at + 2] << 8) | bytes[at + 3]);
  };
  *width = be32(16);
  *height = be32(20);
  return true;
}

}  // namespace user
}  // namespace win

using namespace win;

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
  if (moduleName == nullptr) return kExecutable;
  SetLastError(ERROR_MOD_NOT_FOUND);  // there are no other modules
  return nullptr;
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  if (!IsOurModule(module) || fileName == nullptr || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n < 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    fileName[0] = '\0';
    return 0;
  }
  std::string full(path, static_cast<std::size_t>(n));
  int copied = user::CopyText(full, fileName, static_cast<int>(std::min<DWORD>(size, 0x7FFFFFFF)));
  if (static_cast<std::size_t>(copied) < full.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(copied);
}

int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int maxCount) {
  if (buffer != nullptr && maxCount > 0) buffer[0] = '\0';
  if (!IsOurModule(instance)) return 0;
  for (const ResourceSet& set : TheRegistry().sets) {
    for (const StringResource& s : set.strings) {
      if (s.id == id && s.text != nullptr) return user::CopyText(s.text, buffer, maxCount);
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return 0;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (name == nullptr) return nullptr;
  Registry& r = TheRegistry();
  int id = user::IdFromResourceName(name);
  if (instance == nullptr && id >= 32512 && id <= 32516) {
    auto it = r.systemIcons.find(id);
    if (it != r.systemIcons.end()) return it->second;
    return r.systemIcons[id] = NewIcon(Icon{{nullptr, 0, 32, 32, id}, id});
  }
  if (!IsOurModule(instance)) return nullptr;
  auto it = r.loadedIcons.find(id);
  if (it != r.loadedIcons.end()) return it->second;
  const ImageResource* image = FindImage(&ResourceSet::icons, id);
  if (image == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  Icon icon{{image->bytes, image->size, 32, 32, 0}, id};
  user::PngSize(image->bytes, image->size, &icon.image.width, &icon.image.height);
  return r.loadedIcons[id] = NewIcon(icon);
}

HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  if (!IsOurModule(instance) || name == nullptr) return nullptr;
  const ImageResource* image = FindImage(&ResourceSet::bitmaps, user::IdFromResourceName(name));
  if (image == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return user::CreateBitmapObject(image->bytes, image->size);
}
