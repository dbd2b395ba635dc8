// SPDX-License-Identifier: MIT
// The program's resources: dialog templates, string table, icons and version
// block.
#pragma once

// Registers them with the executable's module, so that dialogs, icons,
// strings and the version label can be loaded; the program calls it once at
// start-up, before anything is loaded. Further calls change nothing.
void RegisterQuillonResources();
