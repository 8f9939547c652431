/*
 * Checks that a dialog field holds text, and otherwise warns with the field's name and moves the
 * focus there.
 */
#include "app/require_text_win32.h"

#include <string>

#include "text/wintext_win32.h"

namespace {
// "が未入力です。" in Shift-JIS.
constexpr char kNotEntered[] = "\x82\xAA\x96\xA2\x93\xFC\x97\xCD\x82\xC5\x82\xB7\x81\x42";
}  // namespace

bool RequireText(HWND dialog, int controlId, const char* fieldName) {
    HWND control = GetDlgItem(dialog, controlId);
    // Blanks count as text; a control that does not exist counts as empty.
    if (control && GetWindowTextLengthW(control) > 0) return true;
    std::string message = fieldName ? fieldName : "";
    message += kNotEntered;
    MessageBoxSjis(dialog, message, "Yomix", MB_OK | MB_ICONWARNING);
    if (control) SetFocus(control);
    return false;
}
