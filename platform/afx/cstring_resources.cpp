// SPDX-License-Identifier: MIT
// CString::LoadString: the string table of the application's resources.
#include <string>

#include "platform/afx/afx_internal.h"
#include "platform/afx/cstring.h"
#include "platform/afx/winapp.h"

int CString::LoadString(unsigned int id) {
  afx::RegisterLibraryStrings();
  for (int size = 256; size <= (1 << 20); size *= 4) {
    std::string buffer(static_cast<std::size_t>(size), '\0');
    int length = ::LoadStringA(AfxGetResourceHandle(), id, buffer.data(), size);
    if (length == 0) return FALSE;
    if (length < size - 8) {
      buffer.resize(static_cast<std::size_t>(length));
      m_text = buffer;
      return TRUE;
    }
  }
  return FALSE;
}
