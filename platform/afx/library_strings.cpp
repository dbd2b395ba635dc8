// SPDX-License-Identifier: MIT
// The class library's own strings, registered with the executable's
// resources the first time something may show them.
#include "platform/afx/afx_internal.h"
#include "platform/afx/ids.h"
#include "platform/win/resources.h"

namespace afx {

void RegisterLibraryStrings() {
  static const bool registered = [] {
    win::ResourceSet set;
    set.strings = {
        {AFX_IDP_PARSE_INT, "정수를 입력하십시오."},
        {AFX_IDP_PARSE_INT_RANGE, "%1에서 %2 사이의 정수를 입력하십시오."},
    };
    win::RegisterResources(set);
    return true;
  }();
  (void)registered;
}

}  // namespace afx
