// The program's run from start-up to exit: the single-instance test, the
// process-wide objects, the hidden main window, the tray icon, the keyboard
// hook and the message loop.
#pragma once

#include <windows.h>

// Returns the program's exit code, always 0.
int RunShell(HINSTANCE instance);

// At the first start the user cancelled the settings: the program says that
// it gives up starting, as news rather than as a fault (no owner window).
void TellStartGivenUp();
