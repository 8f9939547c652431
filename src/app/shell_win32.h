// The program's run from start-up to exit: the single-instance test, the
// process-wide objects, the hidden main window, the tray icon, the keyboard
// hook and the message loop.
#pragma once

#include <windows.h>

// Returns the program's exit code, always 0.
int RunShell(HINSTANCE instance);
