// Helpers shared by the settings sheet's pages: key fields (hot-key
// controls), enabling a field with its "..." button, and the answer to the
// sheet's apply notification.
#pragma once

#include <windows.h>

#include "hook/key_combo.h"
#include "settings/page_checks.h"

// A hot-key control's value is a KeyCombo's: the virtual key in the low
// byte, the modifiers (with the same bits) in the high byte. Setting a
// field's value also makes it draw its keys the program's way.
KeyCombo GetKeyField(HWND page, int id);
void SetKeyField(HWND page, int id, KeyCombo key);

void EnableControl(HWND control, bool enable);
void EnableDlgControl(HWND page, int id, bool enable);

bool IsChecked(HWND page, int id);

// The page's answer to PSN_APPLY. With nothing missing it accepts; otherwise
// it shows the missing field's message, puts the focus on the field (or
// nowhere when the field is on the other page) and rejects, which keeps the
// sheet open on the page that is showing. Returns the dialog procedure's
// result.
INT_PTR AnswerApply(HWND page, const MissingField& missing);

// What a page does: initialise its controls, follow its controls' commands
// and answer the apply notification (with AnswerApply).
struct PageHandlers {
    void (*initialise)(HWND page);
    void (*command)(HWND page, int id, int code, HWND control);
    INT_PTR (*apply)(HWND page);
};

// A page's dialog procedure: every other message is left unhandled.
INT_PTR HandlePageMessage(const PageHandlers& handlers, HWND page, UINT message, WPARAM wParam, LPARAM lParam);
