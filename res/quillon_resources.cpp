// SPDX-License-Identifier: MIT
// Puts the program's resources together and registers them with the
// executable's module.
#include "res/quillon_resources.h"

#include <iterator>

#include "res/resource.h"
#include "res/resource_parts.h"

namespace {

// The string table.
const win::StringResource kStrings[] = {
    {IDS_ABOUTBOX, "Quillon 정보(&A)..."},
};

win::ResourceSet QuillonResources() {
  using namespace quillon_res;
  win::ResourceSet set;
  set.dialogs = {AboutDialogTemplate(), MainDialogTemplate(), CustomKeyDialogTemplate()};
  set.strings.assign(std::begin(kStrings), std::end(kStrings));
  set.icons = {
      {IDR_MAINFRAME, kApplicationIconPng, kApplicationIconPngSize},
      {IDI_DISCONNECTED, kDisconnectedIconPng, kDisconnectedIconPngSize},
      {IDI_CONNECTED, kConnectedIconPng, kConnectedIconPngSize},
  };
  set.version = &VersionBlock();
  return set;
}

}  // namespace

void RegisterQuillonResources() {
  // The module searches its sets in order; a second copy would only be
  // searched in vain.
  static const bool registered = [] {
    win::RegisterResources(QuillonResources());
    return true;
  }();
  (void)registered;
}
