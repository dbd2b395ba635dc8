// The display of the executable.
#include "app/display_choice.h"

#include "platform/display/headless/headless_display.h"

// Headless: the windows keep their whole state and behave as shown ones do,
// and the tool ends as soon as it would wait for input that cannot come.
void InstallDisplay(int, char**) { display::headless::Install(); }
