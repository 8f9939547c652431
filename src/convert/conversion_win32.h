// The conversion request: what the main window does when the hook library
// reports a conversion key pressed in the editor.
#pragma once

#include <windows.h>

enum class ConversionEnd {
    Ended,       // pasted, handed to a dialog, dropped, or abandoned
    NotShiftJis, // the selection holds a character without a Shift-JIS form; left alone
    AlreadyAnnotated, // the text right after the selection opens its ruby (《); left alone
};

// Captures the editor's selection through the clipboard, looks it up, and
// either pastes the ruby notation at once or opens a ruby dialog thread. The
// clipboard's previous content is put back. keyNumber is 1, 2 or 3. Runs
// synchronously on the main thread; a request that finds another clipboard
// exchange under way is dropped, and one whose editor does not answer in
// time is abandoned with nothing pasted.
ConversionEnd RunConversionRequest(HWND target, HWND owner, int keyNumber);
