// Bringing the program's windows to the user's attention.
#pragma once

#include <windows.h>

// Flashes the window's caption as often as the system flashes a window that
// asks for the foreground, at an eighth of the caret blink time.
void FlashCaption(HWND window);

// The main window's last active popup in front; when that popup is not the
// main window itself (a dialog or the settings sheet is open), its caption
// flashes too.
void BringLastActivePopupForward(HWND mainWindow);

// Start-up found the program running already: bring its open popup forward
// when its main window is visible, else ask it to show its main window.
void ShowRunningInstance(HWND runningMainWindow);
