// Refusal of an empty input field, shared by the program's dialogs.
#pragma once

#include <windows.h>

// When the control's text is empty: shows fieldName followed by
// "が未入力です。" in a warning box owned by the dialog (caption "Yomix"),
// puts the focus on the control and returns false. Otherwise returns true.
// Only emptiness is tested. fieldName is Shift-JIS.
bool RequireText(HWND dialog, int controlId, const char* fieldName);
