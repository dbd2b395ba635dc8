// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the device list reader as the file beside the
// executable, which is where the tool reads it, so that the reader's own file
// handling and limits run as they do in the tool. An entry is built from an
// element name: up to eight characters, "&", up to eight more (a name cannot
// hold "&" itself).
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/quillon_dlg.h"
#include "platform/win/resources.h"

namespace {

const int kLongestEntry = 17;
const int kLastSeparatorPosition = 8;

std::string ListPath() {
  char module[4096] = "";
  GetModuleFileNameA(nullptr, module, sizeof module);
  std::string path(module);
  return path.substr(0, path.rfind('/')) + "/VeskPIDVID.xml";
}

int listFile = -1;

void RemoveList() { unlink(ListPath().c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  listFile = open(ListPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (listFile < 0) std::abort();
  std::atexit(RemoveList);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (ftruncate(listFile, 0) != 0 ||
      pwrite(listFile, data, size, 0) != static_cast<ssize_t>(size)) {
    std::abort();
  }
  for (const CString& entry : CQuillonDlg::ReadDeviceList()) {
    const int separator = entry.Find('&');
    if (entry.GetLength() > kLongestEntry || separator < 0 || separator > kLastSeparatorPosition) {
      std::abort();
    }
  }
  return 0;
}
