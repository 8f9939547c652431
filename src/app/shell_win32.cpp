#include "app/shell_win32.h"

#include <commctrl.h>

#include <cstring>

#include "app/background_save_win32.h"
#include "app/main_window_win32.h"
#include "app/store_callbacks_win32.h"
#include "app/store_notices_win32.h"
#include "app/tray_win32.h"
#include "base/app_state_win32.h"
#include "base/filesys.h"
#include "base/foreground_win32.h"
#include "base/ini_file.h"
#include "base/settings.h"
#include "convert/editor_session_win32.h"
#include "dict/data_file.h"
#include "entrylist/entry_list_win32.h"
#include "entrylist/list_drawing_win32.h"
#include "entrylist/search_box_win32.h"
#include "hook/hook_api_win32.h"
#include "readings/reading_dictionary.h"
#include "res/resource.h"
#include "settings/settings_sheet_win32.h"

namespace {

// " - メモ帳" in Shift-JIS: the title the editor is matched by when none is set.
constexpr char kDefaultTitle[] = " - \x83\x81\x83\x82\x92\xA0";

void InitControlClasses() {
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof(icc);
    icc.dwICC = ICC_HOTKEY_CLASS | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS;
    InitCommonControlsEx(&icc);
}

// Mapped for the whole run; the ruby dialogs of every thread read it.
ReadingDictionary g_readingDictionary;

void CreateProcessObjects(HINSTANCE instance) {
    // Without the file (or with a damaged one) the dialogs propose from the input method alone.
    if (OpenReadingDictionary(ExecutableDirectory() + ReadingDictionaryFileName, g_readingDictionary, nullptr)) {
        g_app.readings = &g_readingDictionary;
    }
    g_app.tlsSlot = TlsAlloc();
    g_app.clipboardMutex = CreateMutexW(nullptr, FALSE, nullptr);
    g_app.trayMenu = LoadMenuW(instance, MAKEINTRESOURCEW(IDR_TRAY_MENU));
    // The notification area shows its icons at the system's scale.
    int side = TrayIconSide();
    g_app.smallIcon =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_YOMIX), IMAGE_ICON, side, side, 0));
}

void ReleaseProcessObjects() {
    if (g_app.trayMenu) DestroyMenu(g_app.trayMenu);
    if (g_app.smallIcon) DestroyIcon(g_app.smallIcon);
    if (g_app.tlsSlot != TLS_OUT_OF_INDEXES) TlsFree(g_app.tlsSlot);
    if (g_app.clipboardMutex) CloseHandle(g_app.clipboardMutex);
    g_app.trayMenu = nullptr;
    g_app.smallIcon = nullptr;
    g_app.tlsSlot = TLS_OUT_OF_INDEXES;
    g_app.clipboardMutex = nullptr;
    g_app.readings = nullptr;
    CloseReadingDictionary(g_readingDictionary);
}

// What the hook library needs from the program before it may act.
void FillSharedBlock(SharedBlock& block, HWND mainWindow) {
    block.mainWindow = HwndToShared(mainWindow);
    block.messages[0] = MsgConvertKey1;
    block.messages[1] = MsgConvertKey2;
    block.messages[2] = MsgConvertKey3;
    block.ready = 1;
    memset(block.dialogs, 0, sizeof(block.dialogs));
    memset(block.owners, 0, sizeof(block.owners));
}

void RunMessageLoop(HINSTANCE instance) {
    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_MAIN_ACCEL));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (accelerators && !SearchBoxTakesKey(msg) && TranslateAcceleratorW(g_app.mainWindow, accelerators, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (accelerators) DestroyAcceleratorTable(accelerators);
}

// Destroying the window also lets the list's sorter go (with the list's last
// message) and posts the quit message, which nothing reads any more.
void DestroyMainWindow() {
    if (g_app.mainWindow) DestroyWindow(g_app.mainWindow);
    g_app.mainWindow = nullptr;
    g_app.listView = nullptr;
}

// Everything after the main window exists; returns when the program ends.
void RunWithMainWindow(HINSTANCE instance, bool firstStart) {
    ShowWindow(g_app.mainWindow, SW_HIDE);
    FillSharedBlock(*g_app.shared, g_app.mainWindow);
    g_app.store = CreateEntryStore(g_settings.maxDataSave, g_settings.maxStringLen, MainWindowStoreCallbacks());
    // A data file that cannot be loaded has told the user why; the program
    // then ends without tray icon or hook, and writes nothing to the INI file.
    if (!g_app.store || !g_app.store->Load(g_settings.dataFile)) {
        g_app.startFailed = true;
        DestroyMainWindow();
        return;
    }
    RefillList(false);
    AddTrayIcon();
    if (firstStart) ShowWelcomeNotice(g_app.shared->hotKey);
    if (g_settings.maxDataSaveUnreadable)
        ShowNotice(UnreadableLimitText(IniGetString(IniPath(), "Application", "MaxDataSave", "", 64)));
    // What the start-up had to tell (rows kept beyond the limit, a save put
    // right) waited for the icon.
    ShowWaitingNotices();
    StartBackgroundSaver(g_app.store);
    YX_InstallHook();
    RunMessageLoop(instance);
    // A conversion given up a moment ago may still wait for the editor's
    // late key; the user's clipboard goes back before the program ends.
    WaitForEditorSessions();
    YX_UninstallHook();
    StopBackgroundSaver();
}

}  // namespace

// The cancel was the user's own choice: the box informs, it warns of no fault.
void TellStartGivenUp() { MessageBoxW(nullptr, L"Yomixの起動を中止しました。", L"Yomix", MB_ICONINFORMATION); }

int RunShell(HINSTANCE instance) {
    if (HWND running = FindWindowW(L"YOMIXMAIN", nullptr)) {
        ShowRunningInstance(running);
        return 0;
    }
    g_app.instance = instance;
    g_app.shared = YX_GetSharedData();
    if (!g_app.shared) return 0;  // without the hook library nothing could work
    InitControlClasses();
    LoadSettings(IniPath(), ExecutableDirectory(), g_settings, *g_app.shared);
    CreateProcessObjects(instance);
    CreateMainWindow(instance);

    const bool firstStart = g_app.shared->title[0] == '\0';
    if (firstStart) {
        memcpy(g_app.shared->title, kDefaultTitle, sizeof(kDefaultTitle));
        // The user sets up the editor first; without that the program ends.
        if (!ShowSettingsSheet(g_app.mainWindow, SheetOpening::FirstStart)) {
            TellStartGivenUp();
            DestroyMainWindow();
        }
    }
    if (g_app.mainWindow) RunWithMainWindow(instance, firstStart);

    DeleteCheckMarkBitmap();
    if (g_app.store) DestroyEntryStore(g_app.store);
    g_app.store = nullptr;
    ReleaseProcessObjects();
    return 0;
}
