#include "app/main_window_win32.h"

#include <commctrl.h>

#include "app/about_win32.h"
#include "app/autostart_win32.h"
#include "base/app_state_win32.h"
#include "base/foreground_win32.h"
#include "app/help_win32.h"
#include "app/placement_win32.h"
#include "app/store_callbacks_win32.h"
#include "base/settings.h"
#include "app/tray_win32.h"
#include "base/dpi_win32.h"
#include "base/ini_write_win32.h"
#include "convert/conversion_win32.h"
#include "base/open_dialogs_win32.h"
#include "rubydlg/ruby_thread_win32.h"
#include "entrylist/data_file_commands_win32.h"
#include "entrylist/entry_list_sorting_win32.h"
#include "entrylist/entry_list_win32.h"
#include "entrylist/harvest_commands_win32.h"
#include "entrylist/list_commands_win32.h"
#include "entrylist/list_drawing_win32.h"
#include "entrylist/search_box_win32.h"
#include "res/resource.h"
#include "settings/settings_sheet_win32.h"

namespace {

constexpr wchar_t kClassName[] = L"YOMIXMAIN";

// The window's size at creation, at 96 DPI.
constexpr int kDefaultWidth = 600;
constexpr int kDefaultHeight = 400;

// The DPI the window's pixel figures were last set for.
int g_mainDpi = BaseDpi;

void CreateEntryList(HINSTANCE instance, HWND mainWindow) {
    // Owner data: the list keeps no copy of the rows (entry_list_win32.h).
    HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_SHOWSELALWAYS | LVS_REPORT | LVS_OWNERDATA,
                                0, 0, 0, 0,
                                mainWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_ENTRY_LIST)), instance,
                                nullptr);
    g_app.listView = list;
    if (!list) return;
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    AttachEntryListSorter(list);
    InsertListColumns(list);
    StartEntryListSorting(list);
    CreateSearchBox(mainWindow, list);
}

void ChangeSelectedEntry() {
    if (Entry* entry = SingleSelectedEntry()) RunChangeEntryCommand(entry);
}

bool HandleCommand(HWND window, int id) {
    switch (id) {
    case IDM_EXIT: PostMessageW(window, WM_CLOSE, 0, 0); return true;
    case IDM_ADD_ENTRY: RunAddEntryCommand(); return true;
    case IDM_CHANGE_ENTRY: ChangeSelectedEntry(); return true;
    case IDM_DELETE_ENTRIES: DeleteSelectedEntries(window); return true;
    case IDM_UNDO: UndoLastListEdit(window); return true;
    case IDM_FIND: FocusSearchBox(window); return true;
    case IDM_SHOW_ALL: ShowAllEntries(window); return true;
    case IDM_FILTER: FilterEntries(window); return true;
    case IDM_REFRESH: RefreshEntries(window); return true;
    case IDM_NEW_DATA_FILE: NewDataFile(window); return true;
    case IDM_OPEN_DATA_FILE: OpenDataFile(window); return true;
    case IDM_IMPORT_RUBIES: ImportRubiesFromTexts(window); return true;
    case IDM_EXPORT_DICTIONARY: ExportDictionaryAsText(window); return true;
    case IDM_SETTINGS: ShowSettingsSheet(window); return true;
    case IDM_SHOW_MAIN_WINDOW: ShowMainWindow(); return true;
    case IDM_ABOUT: ShowAboutBox(window); return true;
    case IDM_HELP: OpenHelp(window); return true;
    case IDM_START_WITH_WINDOWS: ToggleStartWithWindows(window); return true;
    default: return false;
    }
}

bool HandleListNotify(const NMHDR* header, LRESULT& result) {
    if (header->idFrom != IDC_ENTRY_LIST) return false;
    result = 0;
    switch (header->code) {
    case LVN_GETDISPINFOW:
        HandleListDisplayInfo(reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(header)));
        return true;
    case LVN_ODFINDITEMW: result = HandleListFindItem(reinterpret_cast<const NMLVFINDITEMW*>(header)); return true;
    case NM_DBLCLK: ChangeSelectedEntry(); return true;
    case NM_RCLICK: ShowEditContextMenu(GetParent(header->hwndFrom)); return true;
    case NM_CUSTOMDRAW:
        result = HandleListCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(header)));
        return true;
    default: return false;
    }
}

// WM_CLOSE and WM_QUERYENDSESSION: nothing ends before the data is safe.
LRESULT HandleClose(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_app.store && !g_app.store->Save()) return 0;
    CancelAllDialogs();
    if (message == WM_QUERYENDSESSION) {
        // The default answer, agreeing to end the session, given here: the
        // window it would be asked for is gone.
        DestroyWindow(window);
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// WM_DPICHANGED: the window moved to a monitor of another scale, or the
// scale changed. It takes the rectangle the system suggests, which keeps its
// size in step with the scale, and the list's columns and marks follow.
void HandleDpiChanged(HWND window, int dpi, const RECT& suggested) {
    int before = g_mainDpi;
    g_mainDpi = dpi;
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (g_app.listView) {
        ListDpiChanged(g_app.listView, before, dpi);
        // The check mark is drawn anew at the new size when a row next shows one.
        DeleteCheckMarkBitmap();
    }
}

void HandleDestroy() {
    RemoveTrayIcon();
    if (!g_app.startFailed) {
        // A window that was never shown has no placement of its own: the one
        // saved by an earlier run stays for the next.
        const bool shown = !g_app.firstShow;
        WriteIniOrAsk(nullptr, IniPath(), [shown] {
            bool placed = !shown || SavePlacementWin(IniPath(), g_app.mainWindow);
            return SaveDialogSize(IniPath(), g_settings) && placed;
        });
    }
    PostQuitMessage(0);
}

}  // namespace

void CreateMainWindow(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_YOMIX));
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    // Background brush value 5 (system colour index 4 + 1); the list covers it.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(5));
    wc.lpszMenuName = MAKEINTRESOURCEW(IDR_MAIN_MENU);
    wc.lpszClassName = kClassName;
    if (!RegisterClassExW(&wc)) return;
    HWND window = CreateWindowExW(0, kClassName, L"Yomix", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                  CW_USEDEFAULT, kDefaultWidth, kDefaultHeight, nullptr, nullptr, instance, nullptr);
    g_app.mainWindow = window;
    if (!window) return;
    // Only the made window knows which monitor, and so which scale, it is on.
    g_mainDpi = WindowDpi(window);
    if (g_mainDpi != BaseDpi)
        SetWindowPos(window, nullptr, 0, 0, ScaleForDpi(kDefaultWidth, g_mainDpi),
                     ScaleForDpi(kDefaultHeight, g_mainDpi), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CreateEntryList(instance, window);
}

void ShowMainWindow() {
    HWND window = g_app.mainWindow;
    if (GetLastActivePopup(window) != window) {
        BringLastActivePopupForward(window);
        return;
    }
    if (g_app.firstShow) {
        g_app.firstShow = false;
        // Minimised, so that the restore below opens the saved rectangle.
        ApplyPlacementWin(IniPath(), window, nullptr, true, false);
    }
    ShowWindow(window, SW_SHOW);
    Sleep(100);
    ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    switch (message) {
    case MsgConvertKey1:
    case MsgConvertKey2:
    case MsgConvertKey3:
        if (wParam && lParam) {
            ConversionEnd end = RunConversionRequest(reinterpret_cast<HWND>(wParam), reinterpret_cast<HWND>(lParam),
                                                     static_cast<int>(message - MsgConvertKey1) + 1);
            if (const wchar_t* notice = ConversionNotice(end)) ShowTrayNotice(notice);
        }
        return 0;
    case MsgConversionNotice:
        if (const wchar_t* notice = ConversionNotice(static_cast<ConversionEnd>(wParam))) ShowTrayNotice(notice);
        return 0;
    case MSG_TRAY_ICON:
        if (HandleTrayMessage(window, lParam)) return 0;
        break;
    case WM_COMMAND:
        if (HandleSearchBoxCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam))) return 0;
        if (HandleCommand(window, LOWORD(wParam))) return 0;
        break;
    case WM_NOTIFY:
        if (HandleListNotify(reinterpret_cast<const NMHDR*>(lParam), result)) return result;
        break;
    case WM_INITMENUPOPUP:
        UpdateEditMenu(window, reinterpret_cast<HMENU>(wParam), LOWORD(lParam));
        return 0;
    case WM_SYSCOLORCHANGE:
        OnListColoursChanged(window, g_app.listView);
        return 0;
    case WM_DPICHANGED:
        HandleDpiChanged(window, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_SETTINGCHANGE:
        // The list's header marks follow the new metrics; only top-level
        // windows hear of the change.
        if (g_app.listView) SendMessageW(g_app.listView, message, wParam, lParam);
        break;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED)
            ShowWindow(window, SW_HIDE);
        else
            LayoutMainWindowChildren(window, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETFOCUS:
        if (HWND child = GetWindow(window, GW_CHILD)) SetFocus(child);
        return 0;
    case WM_SYSCOMMAND:
        // The caption's close box only hides the window, as minimising does.
        if ((wParam & 0xFFF0) == SC_CLOSE) wParam = SC_MINIMIZE;
        break;
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
        return HandleClose(window, message, wParam, lParam);
    case WM_DESTROY:
        HandleDestroy();
        break;
    default:
        if (HandleEntryListMessage(message, wParam, lParam, result)) return result;
        if (HandleStoreMessage(message)) return 0;
        if (message == TaskbarCreatedMessage() && message != 0) RestoreTrayIcon();
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
