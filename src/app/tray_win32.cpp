#include "app/tray_win32.h"

#include <shellapi.h>

#include <string>

#include "app/autostart_win32.h"
#include "base/app_state_win32.h"
#include "base/dpi_win32.h"
#include "res/resource.h"
#include "settings/key_chooser_win32.h"

namespace {
constexpr UINT kTrayIconId = 1;
bool g_added = false;

NOTIFYICONDATAW IconData() {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = g_app.mainWindow;
    data.uID = kTrayIconId;
    return data;
}

NOTIFYICONDATAW FullIconData() {
    NOTIFYICONDATAW data = IconData();
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = MSG_TRAY_ICON;
    data.hIcon = g_app.smallIcon;
    lstrcpynW(data.szTip, L"Yomix", ARRAYSIZE(data.szTip));
    return data;
}

void ShowTrayMenu(HWND mainWindow) {
    POINT at{};
    // Taken before the pause, so the menu opens where the button was pressed even if the mouse
    // moves on.
    GetCursorPos(&at);
    Sleep(100);
    // The menu closes properly when the user clicks elsewhere only if the
    // window that owns it is in the foreground.
    SetForegroundWindow(GetLastActivePopup(mainWindow));
    if (HMENU popup = GetSubMenu(g_app.trayMenu, 0)) {
        MarkTrayMenu(popup);
        TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, mainWindow, nullptr);
    }
    // An empty message after the menu closes makes the window's thread run once more; without it
    // the next menu may vanish as soon as it opens.
    PostMessageW(mainWindow, WM_NULL, 0, 0);
}
}  // namespace

void MarkTrayMenu(HMENU popup) {
    CheckMenuItem(popup, IDM_START_WITH_WINDOWS, MF_BYCOMMAND | (StartsWithWindows() ? MF_CHECKED : MF_UNCHECKED));
}

bool AddTrayIcon() {
    NOTIFYICONDATAW data = FullIconData();
    g_added = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
    return g_added;
}

namespace {
bool ShowBalloon(const wchar_t* text, DWORD icon) {
    if (!g_added) return false;
    NOTIFYICONDATAW data = IconData();
    data.uFlags = NIF_INFO;
    lstrcpynW(data.szInfo, text, ARRAYSIZE(data.szInfo));
    lstrcpynW(data.szInfoTitle, L"Yomix", ARRAYSIZE(data.szInfoTitle));
    data.dwInfoFlags = icon;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}
}  // namespace

bool ShowTrayNotice(const wchar_t* text) { return ShowBalloon(text, NIIF_WARNING); }

bool ShowWelcomeNotice(KeyCombo convertKey) {
    std::wstring text = L"Yomix は通知領域で動いています。テキストエディタで語を選んで " +
                        KeyComboDisplayText(convertKey) + L" を押すと、ルビを付けて貼り付けます。";
    return ShowBalloon(text.c_str(), NIIF_INFO);
}

void RestoreTrayIcon() {
    if (!g_added) return;
    // The broadcast may also come while the icon is still in place; then the
    // icon is only brought up to date.
    NOTIFYICONDATAW data = FullIconData();
    // Adding fails while an icon with this window and id exists, and the change then takes its
    // place.
    if (!Shell_NotifyIconW(NIM_ADD, &data)) Shell_NotifyIconW(NIM_MODIFY, &data);
}

void RemoveTrayIcon() {
    if (!g_added) return;
    NOTIFYICONDATAW data = IconData();
    Shell_NotifyIconW(NIM_DELETE, &data);
    g_added = false;
}

int TrayIconSide() { return ScaleForDpi(16, SystemDpi()); }

UINT TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

bool HandleTrayMessage(HWND mainWindow, LPARAM mouseMessage) {
    switch (mouseMessage) {
    case WM_LBUTTONDBLCLK:
        SendMessageW(mainWindow, WM_COMMAND, IDM_SHOW_MAIN_WINDOW, 0);
        return true;
    case WM_RBUTTONDOWN:
        ShowTrayMenu(mainWindow);
        return true;
    default:
        return false;
    }
}
