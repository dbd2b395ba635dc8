// SPDX-License-Identifier: MIT
// Prints the entries of the device list beside this program, one a line:
// tests copy it to folders of their choosing.
#include <cstdio>

#include "app/quillon_dlg.h"

int main() {
  for (const CString& entry : CQuillonDlg::ReadDeviceList()) std::printf("%s\n", entry.GetString());
  return 0;
}
