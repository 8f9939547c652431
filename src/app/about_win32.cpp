/*
 * Builds the about text from version resource strings and shows it in a modal dialog, whose
 * procedure fills in the text before the box appears.
 */
#include "app/about_win32.h"

#include "base/app_state_win32.h"
#include "base/centre_win32.h"
#include "res/resource.h"
#include "text/wintext_win32.h"

namespace {

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // GW_CHILD yields the first child in Z-order, so the text control must stay first in the
        // dialog template.
        SetWindowTextSjis(GetWindow(dialog, GW_CHILD), AboutText(OpenVersionInfo(nullptr)));
        CentreOnOwner(dialog);
        return TRUE;
    case WM_COMMAND:
        // Esc and the close box arrive as IDCANCEL.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

std::string AboutText(const VersionInfo& info) {
    return QueryVersionText(info, L"FileDescription") + "  Version " + QueryVersionText(info, L"ProductVersion") +
           "\r\n\r\n" + QueryVersionText(info, L"LegalCopyright");
}

void ShowAboutBox(HWND owner) {
    DialogBoxParamW(g_app.instance, MAKEINTRESOURCEW(IDD_ABOUT), owner, AboutProc, 0);
}
