/*
 * Tests a control's text by length alone, so blanks pass; a missing control is refused like an
 * empty one, without the focus move.
 */
#include "base/require_text_win32.h"

#include "base/require_text.h"
#include "text/wintext_win32.h"

bool RequireText(HWND dialog, int controlId, const char* fieldName) {
    HWND control = GetDlgItem(dialog, controlId);
    if (control && GetWindowTextLengthW(control) > 0) return true;
    MessageBoxSjis(dialog, NotEnteredMessage(fieldName), "Yomix", MB_OK | MB_ICONWARNING);
    if (control) SetFocus(control);
    return false;
}
