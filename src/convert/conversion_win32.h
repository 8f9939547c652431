// The conversion request: what the main window does when the hook library
// reports a conversion key pressed in the editor.
#pragma once

#include <windows.h>

// Captures the editor's selection through the clipboard, looks it up, and
// either pastes the ruby notation at once or opens a ruby dialog thread. The
// clipboard's previous content is put back. keyNumber is 1, 2 or 3. Runs
// synchronously on the main thread; a request that finds another clipboard
// exchange under way is dropped.
void RunConversionRequest(HWND target, HWND owner, int keyNumber);
