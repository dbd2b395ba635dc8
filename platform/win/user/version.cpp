// SPDX-License-Identifier: MIT
// File version information of the running executable, from the version block
// of its resources.
//
// The data block handed to the caller holds, in this order: a header with the
// fixed file information, the translation (language and code page) and the
// number of strings; then the string table's name and each key and value as
// zero-terminated texts. VerQueryValueA answers with pointers into it.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win/kernel.h"
#include "platform/win/resources.h"
#include "platform/win/user/user_state.h"
#include "platform/win/winver.h"

namespace {

constexpr char kMagic[4] = {'V', 'E', 'R', '1'};

struct Header {
  char magic[4];
  DWORD size;
  VS_FIXEDFILEINFO fixed;
  WORD translation[2];
  DWORD stringCount;
};

bool IsRunningExecutable(LPCSTR fileName) {
  if (fileName == nullptr) return false;
  char self[4096];
  DWORD n = GetModuleFileNameA(nullptr, self, sizeof(self));
  if (n == 0 || n >= sizeof(self)) return false;
  if (std::strcmp(fileName, self) == 0) return true;
  char* a = realpath(fileName, nullptr);
  char* b = realpath(self, nullptr);
  bool same = a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
  std::free(a);
  std::free(b);
  return same;
}

std::string Serialize(const win::VersionResource& v) {
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof(kMagic));
  h.fixed.dwSignature = VS_FFI_SIGNATURE;
  h.fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
  h.fixed.dwFileVersionMS = (static_cast<DWORD>(v.fileVersion[0]) << 16) | v.fileVersion[1];
  h.fixed.dwFileVersionLS = (static_cast<DWORD>(v.fileVersion[2]) << 16) | v.fileVersion[3];
  h.fixed.dwProductVersionMS = (static_cast<DWORD>(v.productVersion[0]) << 16) | v.productVersion[1];
  h.fixed.dwProductVersionLS = (static_cast<DWORD>(v.productVersion[2]) << 16) | v.productVersion[3];
  h.fixed.dwFileOS = VOS__WINDOWS32;
  h.fixed.dwFileType = VFT_APP;
  std::string table = v.stringTable ? v.stringTable : "";
  DWORD code = static_cast<DWORD>(std::strtoul(table.c_str(), nullptr, 16));
  h.translation[0] = HIWORD(code);
  h.translation[1] = LOWORD(code);
  h.stringCount = static_cast<DWORD>(v.strings.size());
  std::string body = table + '\0';
  for (const auto& [key, value] : v.strings) {
    body += std::string(key ? key : "") + '\0';
    body += std::string(value ? value : "") + '\0';
  }
  h.size = static_cast<DWORD>(sizeof(Header) + body.size());
  return std::string(reinterpret_cast<const char*>(&h), sizeof(h)) + body;
}

bool EqualNoCase(const char* a, const std::string& b) {
  if (std::strlen(a) != b.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle) {
  if (handle) *handle = 0;
  const win::VersionResource* v = win::user::FindVersionResource();
  if (v == nullptr || !IsRunningExecutable(fileName)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  return static_cast<DWORD>(Serialize(*v).size());
}

BOOL WINAPI GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD size, LPVOID data) {
  const win::VersionResource* v = win::user::FindVersionResource();
  if (v == nullptr || data == nullptr || !IsRunningExecutable(fileName)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  std::string block = Serialize(*v);
  if (size < block.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, block.data(), block.size());
  return TRUE;
}

BOOL WINAPI VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length) {
  if (block == nullptr || subBlock == nullptr || buffer == nullptr) return FALSE;
  const auto* h = static_cast<const Header*>(block);
  if (std::memcmp(h->magic, kMagic, sizeof(kMagic)) != 0) return FALSE;
  std::string path = subBlock;
  if (path.empty() || path == "\\") {
    *buffer = const_cast<VS_FIXEDFILEINFO*>(&h->fixed);
    if (length) *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
  }
  if (EqualNoCase("\\VarFileInfo\\Translation", path)) {
    *buffer = const_cast<WORD*>(h->translation);
    if (length) *length = sizeof(h->translation);
    return TRUE;
  }
  const char* prefix = "\\StringFileInfo\\";
  std::size_t prefixLength = std::strlen(prefix);
  if (path.size() <= prefixLength || !EqualNoCase(prefix, path.substr(0, prefixLength))) return FALSE;
  std::string rest = path.substr(prefixLength);
  std::size_t slash = rest.find('\\');
  if (slash == std::string::npos) return FALSE;
  const char* p = reinterpret_cast<const char*>(h + 1);
  const char* end = reinterpret_cast<const char*>(block) + h->size;
  if (!EqualNoCase(p, rest.substr(0, slash))) return FALSE;
  std::string key = rest.substr(slash + 1);
  p += std::strlen(p) + 1;
  for (DWORD i = 0; i < h->stringCount && p < end; ++i) {
    const char* k = p;
    const char* value = k + std::strlen(k) + 1;
    p = value + std::strlen(value) + 1;
    if (EqualNoCase(k, key)) {
      *buffer = const_cast<char*>(value);
      if (length) *length = static_cast<UINT>(std::strlen(value) + 1);
      return TRUE;
    }
  }
  return FALSE;
}
