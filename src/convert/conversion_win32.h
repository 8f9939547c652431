// The conversion request: what the main window does when the hook library
// reports a conversion key pressed in the editor.
#pragma once

#include <windows.h>

enum class ConversionEnd {
    Ended,              // pasted, handed to a dialog, dropped, or nothing to do
    NotShiftJis,        // the key holds a character without a Shift-JIS form; left alone
    ClipboardNotSaved,  // the user's clipboard could not be copied; nothing was sent
    GivenUp,            // the editor did not answer in time; the conversion was given up
    AlreadyAnnotated,   // the text right after the selection opens its ruby (《); left alone
};

// Captures the editor's selection through the clipboard, looks it up, and
// either pastes the ruby notation at once or opens a ruby dialog thread. The
// clipboard's previous content is put back. keyNumber is 1, 2 or 3. Returns
// once the request is over for the main window; a request that finds
// another clipboard exchange under way is dropped, and one whose editor
// does not answer in time is given up with nothing of the user's pasted.
ConversionEnd RunConversionRequest(HWND target, HWND owner, int keyNumber);

// Posted to the main window by a ruby dialog's thread when its paste ended
// in something the user should hear of: wParam is the ConversionEnd.
enum : UINT { MsgConversionNotice = WM_APP + 20 };

// The tray notice for an end, or null when there is nothing to tell.
const wchar_t* ConversionNotice(ConversionEnd end);
