// The settings sheet "設定": the conversion keys page and the text editor
// page over a working copy of the shared block's editor section. Nothing
// outside the copy changes until the user confirms the sheet with OK.
#pragma once

#include <windows.h>

// Runs the sheet modally over owner (the main window) on the main thread.
// Returns nonzero when the user confirmed it and the values went back to the
// shared block (scan codes recomputed) and to the INI file; 0 when the user
// cancelled, and also when another popup of the owner was open, which is
// brought forward instead (and flashed, unless it is the sheet itself).
// At the first start (no editor title yet) the sheet opens with a welcome
// above the keys.
enum class SheetOpening { Settings, FirstStart };
int ShowSettingsSheet(HWND owner, SheetOpening opening = SheetOpening::Settings);
