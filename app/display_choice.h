// SPDX-License-Identifier: MIT
// How the tool's windows are shown: the display driver that the program
// installs before the class library's start-up.
#pragma once

// The tool itself reads no command line; a display may take options of its
// own from it. False when there is no desktop to show the windows on.
bool InstallDisplay(int& argc, char** argv);
// Closes the display installed above; called before main returns, since the
// toolkit behind it cannot be torn down once the process's statics go.
void RemoveDisplay();
