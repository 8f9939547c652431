#include "settings/settings_sheet_win32.h"

#include <commctrl.h>
#include <prsht.h>

#include <string>

#include "base/app_state_win32.h"
#include "base/dpi_win32.h"
#include "base/foreground_win32.h"
#include "base/ini_write_win32.h"
#include "base/settings.h"
#include "res/resource.h"
#include "settings/sheet_copy.h"
#include "settings/sheet_state_win32.h"

SheetState g_sheet;

namespace {

// The width of the sheet's tab strip at 96 DPI, whatever the platform makes
// of the pages.
constexpr int kTabStripWidth = 320;

constexpr wchar_t kCaption[] = L"設定";

bool HasClass(HWND window, const wchar_t* name) {
    wchar_t cls[32] = {};
    GetClassNameW(window, cls, 32);
    return lstrcmpiW(cls, name) == 0;
}

void ResizeBy(HWND window, int dx) {
    RECT r;
    GetWindowRect(window, &r);
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left + dx, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The tab strip becomes 320 pixels wide at 96 DPI, scaled to the sheet's
// DPI; the frame widens (or narrows) by as much and its own buttons move
// along, so they keep their distance from the right edge.
void FitTabStrip(HWND sheet) {
    HWND tabs = nullptr;
    for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (HasClass(child, WC_TABCONTROLW)) tabs = child;
    if (!tabs) return;
    RECT r;
    GetWindowRect(tabs, &r);
    int dx = ScaleForWindow(kTabStripWidth, sheet) - (r.right - r.left);
    ResizeBy(tabs, dx);
    ResizeBy(sheet, dx);
    for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!HasClass(child, WC_BUTTONW)) continue;
        RECT b;
        GetWindowRect(child, &b);
        MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&b), 2);
        SetWindowPos(child, nullptr, b.left + dx, b.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

int CALLBACK SheetCallback(HWND sheet, UINT message, LPARAM) {
    if (message == PSCB_INITIALIZED) {
        g_sheet.window = sheet;
        FitTabStrip(sheet);
    }
    return 0;
}

PROPSHEETPAGEW Page(int templateId, DLGPROC proc) {
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof(page);
    page.hInstance = g_app.instance;
    page.pszTemplate = MAKEINTRESOURCEW(templateId);
    page.pfnDlgProc = proc;
    return page;
}

}  // namespace

int ShowSettingsSheet(HWND owner, SheetOpening opening) {
    // A modal window of the program is open already: that one comes forward.
    HWND popup = GetLastActivePopup(owner);
    if (popup != owner) {
        SetForegroundWindow(popup);
        if (popup != g_sheet.window) FlashCaption(popup);
        return 0;
    }

    CopySheetSection(*g_app.shared, g_sheet.working);
    g_sheet.getKeyString = g_settings.getKeyString;
    g_sheet.selWordField = nullptr;
    g_sheet.selWordButton = nullptr;
    g_sheet.confirmed = false;
    g_sheet.firstStart = opening == SheetOpening::FirstStart;
    g_sheet.notationApplied = false;

    PROPSHEETPAGEW pages[] = {Page(IDD_SETTINGS_KEYS, KeysPageProc), Page(IDD_SETTINGS_EDITOR, EditorPageProc),
                              Page(IDD_SETTINGS_NOTATION, NotationPageProc)};
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof(header);
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK;
    header.hwndParent = owner;
    header.hInstance = g_app.instance;
    header.pszCaption = kCaption;
    header.nPages = sizeof pages / sizeof pages[0];
    header.nStartPage = 0;
    header.ppsp = pages;
    header.pfnCallback = SheetCallback;
    INT_PTR result = PropertySheetW(&header);
    g_sheet.window = nullptr;
    g_sheet.firstStart = false;
    g_sheet.selWordField = nullptr;
    g_sheet.selWordButton = nullptr;

    // What the sheet reports for OK depends on the platform's idea of saved
    // changes; the pages' own acceptance says it for certain. A sheet that
    // could not be made counts as confirmed with the values unchanged, so
    // start-up goes on with what it has.
    bool confirmed = result < 0 || g_sheet.confirmed;
    if (!confirmed) return 0;
    StoreSheetSection(g_sheet.working, *g_app.shared);
    g_settings.getKeyString = g_sheet.getKeyString;
    if (g_sheet.notationApplied) KeepNotationPage();
    WriteIniOrAsk(owner, IniPath(), [] {
        return SaveSheetSettings(IniPath(), g_settings, *g_app.shared) && (!g_sheet.notationApplied || SaveNotationPage());
    });
    return 1;
}
