#include "settings/settings_page_win32.h"

#include <commctrl.h>
#include <prsht.h>

#include "base/require_text.h"
#include "settings/key_field_win32.h"
#include "text/wintext_win32.h"

KeyCombo GetKeyField(HWND page, int id) {
    return KeyComboFromValue(static_cast<uint16_t>(SendDlgItemMessageW(page, id, HKM_GETHOTKEY, 0, 0)));
}

void SetKeyField(HWND page, int id, KeyCombo key) {
    HWND field = GetDlgItem(page, id);
    DrawKeyFieldTheProgramsWay(field);
    SendMessageW(field, HKM_SETHOTKEY, KeyComboValue(key), 0);
}

void EnableControl(HWND control, bool enable) {
    // An id that the page lacks reaches here as GetDlgItem's null and changes nothing.
    if (control) EnableWindow(control, enable);
}

void EnableDlgControl(HWND page, int id, bool enable) { EnableControl(GetDlgItem(page, id), enable); }

bool IsChecked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

INT_PTR AnswerApply(HWND page, const MissingField& missing) {
    LONG_PTR answer = PSNRET_NOERROR;
    if (missing.label) {
        MessageBoxSjis(page, NotEnteredMessage(missing.label), "Yomix", MB_OK | MB_ICONWARNING);
        SetFocus(missing.focusId ? GetDlgItem(page, missing.focusId) : nullptr);
        answer = PSNRET_INVALID_NOCHANGEPAGE;
    }
    // The sheet reads the answer from DWLP_MSGRESULT; the TRUE returned below says merely that the
    // message was handled, so the answer must be stored first.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, answer);
    return TRUE;
}

INT_PTR HandlePageMessage(const PageHandlers& handlers, HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        handlers.initialise(page);
        return TRUE;
    case WM_COMMAND:
        handlers.command(page, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_NOTIFY:
        // PSN_APPLY is negative while the header's code is unsigned, hence the cast.
        if (reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_APPLY)) return handlers.apply(page);
        return FALSE;
    default:
        return FALSE;
    }
}
