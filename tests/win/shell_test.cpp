// The main window as the shell creates it: class, list, resources, and the
// rows of its window procedure that need no other part of the program.
#include "app/main_window_win32.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "base/app_state_win32.h"
#include "app/store_callbacks_win32.h"
#include "entrylist/choose_data_file_win32.h"
#include "hook/hook_api_win32.h"
#include "base/wait_cursor_win32.h"
#include "res/resource.h"
#include "shell_test_support.h"
#include "text/wintext_win32.h"

namespace {

using shelltest::BoxWatcher;
using shelltest::SeenBox;

// The one main window and its list, created once for the suite and shared by its tests. A test
// that changes the size or the title has to put it back.
HWND g_main = nullptr;
HWND g_list = nullptr;

// Gives each test the shared window, hidden and entered in g_app, and takes the pointers out again
// afterwards. Only the window itself carries over from test to test.
class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { g_main = shelltest::ProgramMainWindow(&g_list); }
    void SetUp() override {
        // A failed assertion here skips the test body, so no test runs with a null handle.
        ASSERT_TRUE(g_main);
        ASSERT_TRUE(g_list);
        g_app.mainWindow = g_main;
        g_app.listView = g_list;
        // Set again for each test, because showing the window clears it and one test checks
        // exactly that.
        g_app.firstShow = true;
        ShowWindow(g_main, SW_HIDE);
    }
    void TearDown() override {
        ShowWindow(g_main, SW_HIDE);
        g_app.mainWindow = nullptr;
        g_app.listView = nullptr;
        // Also covers a test that stopped at a failed assertion before it could clear the pointer
        // itself.
        g_app.store = nullptr;
    }
};

// Reads by position, because popups have no command id to look up. The result includes the tab and
// the shortcut text, so expected strings must contain them too.
std::wstring MenuText(HMENU menu, UINT position) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, position, text, 128, MF_BYPOSITION);
    return text;
}

struct MenuLine {
    const wchar_t* text;  // null for a separator
    UINT id;              // 0 for a popup
};

// Compares a menu with the expected lines in order. A null text asks only for a separator, and an
// id of 0 asks for a submenu instead of a command, so {L"編集(&E)", 0} passes only if that item
// opens a popup. A failed ASSERT leaves this helper but not the calling test, which goes on to its
// next menu.
void ExpectMenu(HMENU menu, const std::vector<MenuLine>& lines, const std::wstring& where) {
    ASSERT_TRUE(menu) << where;
    // Equal counts come first, so that each index below is valid in both the menu and the list.
    ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(lines.size())) << where;
    for (UINT i = 0; i < lines.size(); ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID;
        ASSERT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &info)) << where << " " << i;
        if (!lines[i].text) {
            EXPECT_TRUE(info.fType & MFT_SEPARATOR) << where << " " << i;
            continue;
        }
        EXPECT_EQ(MenuText(menu, i), lines[i].text) << where << " " << i;
        if (lines[i].id)
            EXPECT_EQ(info.wID, lines[i].id) << where << " " << i;
        else
            EXPECT_TRUE(GetSubMenu(menu, static_cast<int>(i))) << where << " " << i;
    }
}

TEST_F(MainWindowTest, ClassWindowAndListAsCreated) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"YOMIXMAIN", &wc));
    EXPECT_EQ(wc.style, 0u);
    EXPECT_TRUE(wc.hIcon);
    EXPECT_EQ(wc.hbrBackground, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(5)));
    EXPECT_EQ(FindWindowW(L"YOMIXMAIN", nullptr), g_main);

    EXPECT_EQ(GetWindowTextSjis(g_main), "Yomix");
    LONG style = GetWindowLongW(g_main, GWL_STYLE);
    EXPECT_EQ(style & (WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);
    EXPECT_FALSE(IsWindowVisible(g_main));
    RECT r{};
    GetWindowRect(g_main, &r);
    EXPECT_EQ(r.right - r.left, 600);
    EXPECT_EQ(r.bottom - r.top, 400);

    wchar_t cls[32] = {};
    GetClassNameW(g_list, cls, 32);
    EXPECT_STREQ(cls, L"SysListView32");
    EXPECT_EQ(GetDlgCtrlID(g_list), IDC_ENTRY_LIST);
    EXPECT_EQ(GetWindow(g_main, GW_CHILD), g_list);
    LONG listStyle = GetWindowLongW(g_list, GWL_STYLE);
    const LONG wanted = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_SHOWSELALWAYS | LVS_REPORT | LVS_OWNERDATA;
    EXPECT_EQ(listStyle & wanted, wanted);
    EXPECT_TRUE(GetWindowLongW(g_list, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(SendMessageW(g_list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
    HWND header = reinterpret_cast<HWND>(SendMessageW(g_list, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 5);
}

TEST_F(MainWindowTest, MainMenuCarriesEveryCommand) {
    HMENU bar = GetMenu(g_main);
    ExpectMenu(bar, {{L"ファイル(&F)", 0}, {L"編集(&E)", 0}, {L"表示(&V)", 0}, {L"ツール(&T)", 0}, {L"ヘルプ(&H)", 0}},
               L"bar");
    ExpectMenu(GetSubMenu(bar, 0),
               {{L"新規データファイルを作成(&N)...\tCtrl+N", IDM_NEW_DATA_FILE},
                {L"既存データファイルを開く(&O)...\tCtrl+O", IDM_OPEN_DATA_FILE},
                {nullptr, 0},
                {L"テキストからルビを取り込む(&I)...", IDM_IMPORT_RUBIES},
                {L"辞書をテキストに書き出す(&E)...", IDM_EXPORT_DICTIONARY},
                {nullptr, 0},
                {L"終了(&X)", IDM_EXIT}},
               L"file");
    ExpectMenu(GetSubMenu(bar, 1),
               {{L"元に戻す(&U)\tCtrl+Z", IDM_UNDO},
                {nullptr, 0},
                {L"追加(&A)...\tCtrl+A", IDM_ADD_ENTRY},
                {L"変更(&C)...\tEnter", IDM_CHANGE_ENTRY},
                {L"削除(&D)\tDelete", IDM_DELETE_ENTRIES},
                {nullptr, 0},
                {L"検索(&S)\tCtrl+F", IDM_FIND}},
               L"edit");
    HMENU view = GetSubMenu(bar, 2);
    ExpectMenu(view,
               {{L"全て表示(&A)", IDM_SHOW_ALL}, {L"フィルタ(&F)...", IDM_FILTER}, {nullptr, 0},
                {L"最新表示(&R)\tF5", IDM_REFRESH}},
               L"view");
    EXPECT_TRUE(GetMenuState(view, 0, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(view, 1, MF_BYPOSITION) & MF_CHECKED);
    ExpectMenu(GetSubMenu(bar, 3), {{L"設定(&S)...", IDM_SETTINGS}}, L"tools");
    ExpectMenu(GetSubMenu(bar, 4),
               {{L"ヘルプ(&H)\tF1", IDM_HELP}, {nullptr, 0}, {L"Yomixのバージョン情報(&A)...", IDM_ABOUT}}, L"help");
}

TEST(ShellResources, TrayMenuIsOnePopupInItsOrder) {
    HMENU tray = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_TRAY_MENU));
    ASSERT_TRUE(tray);
    ASSERT_EQ(GetMenuItemCount(tray), 1);
    EXPECT_EQ(MenuText(tray, 0), L" ");
    ExpectMenu(GetSubMenu(tray, 0),
               {{L"画面表示(&D)", IDM_SHOW_MAIN_WINDOW},
                {L"設定(&S)...", IDM_SETTINGS},
                {L"ヘルプ(&H)", IDM_HELP},
                {nullptr, 0},
                {L"Windows の起動時に開始(&W)", IDM_START_WITH_WINDOWS},
                {nullptr, 0},
                {L"終了(&X)", IDM_EXIT}},
               L"tray");
    DestroyMenu(tray);
}

TEST(ShellResources, MainAcceleratorsAreVirtualKeys) {
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAIN_ACCEL));
    ASSERT_TRUE(table);
    ACCEL keys[16] = {};
    int n = CopyAcceleratorTableW(table, keys, 16);
    struct Want {
        BYTE flags;
        WORD key;
        WORD command;
    } const wanted[] = {
        {FVIRTKEY | FCONTROL, 'N', IDM_NEW_DATA_FILE}, {FVIRTKEY | FCONTROL, 'O', IDM_OPEN_DATA_FILE},
        {FVIRTKEY | FCONTROL, 'A', IDM_ADD_ENTRY},     {FVIRTKEY, VK_RETURN, IDM_CHANGE_ENTRY},
        {FVIRTKEY, VK_DELETE, IDM_DELETE_ENTRIES},     {FVIRTKEY, VK_F5, IDM_REFRESH},
        {FVIRTKEY, VK_F1, IDM_HELP},                   {FVIRTKEY | FCONTROL, 'Z', IDM_UNDO},
        {FVIRTKEY | FCONTROL, 'F', IDM_FIND},          {FVIRTKEY | FALT, 'S', IDM_FIND},
    };
    ASSERT_EQ(n, 10);
    for (const Want& w : wanted) {
        bool found = std::any_of(keys, keys + n, [&](const ACCEL& a) {
            return (a.fVirt & ~0x80) == w.flags && a.key == w.key && a.cmd == w.command;
        });
        EXPECT_TRUE(found) << "command " << w.command;
    }
    DestroyAcceleratorTable(table);
}

TEST(ShellResources, IconHasTheSmallSizeAndVersionTextsAreJapanese) {
    HICON small = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_YOMIX), IMAGE_ICON, 16, 16, 0));
    ASSERT_TRUE(small);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(small, &info));
    BITMAP bm{};
    // A monochrome icon has no colour bitmap, so the size is then read from the mask.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 16);
    // GetIconInfo hands out copies of the bitmaps, which the caller has to delete apart from the
    // icon.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    DestroyIcon(small);

    HRSRC version = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));
    ASSERT_TRUE(version);
    const void* block = LockResource(LoadResource(nullptr, version));
    DWORD size = SizeofResource(nullptr, version);
    // The query returns pointers into the block it is given, so this copy has to live until the
    // last comparison below.
    std::vector<BYTE> copy(static_cast<const BYTE*>(block), static_cast<const BYTE*>(block) + size);
    wchar_t* value = nullptr;
    UINT length = 0;
    // The block name is made of the language 0x0411, Japanese, and the code page 0x04B0, which is
    // 1200 for Unicode. A version resource in another language would not be found under this path.
    ASSERT_TRUE(VerQueryValueW(copy.data(), L"\\StringFileInfo\\041104B0\\ProductVersion",
                               reinterpret_cast<void**>(&value), &length));
    EXPECT_STREQ(value, L"1.0.0");
    ASSERT_TRUE(VerQueryValueW(copy.data(), L"\\StringFileInfo\\041104B0\\FileDescription",
                               reinterpret_cast<void**>(&value), &length));
    EXPECT_STREQ(value, L"Yomix ルビ入力支援ツール");
}

// Sends the system commands that the title bar buttons produce. For both, the window must vanish
// from the screen yet still exist.
TEST_F(MainWindowTest, CloseBoxAndMinimiseOnlyHide) {
    for (WPARAM command : {static_cast<WPARAM>(SC_CLOSE), static_cast<WPARAM>(SC_MINIMIZE)}) {
        ShowWindow(g_main, SW_SHOWNORMAL);
        ASSERT_TRUE(IsWindowVisible(g_main));
        SendMessageW(g_main, WM_SYSCOMMAND, command, 0);
        EXPECT_TRUE(IsWindow(g_main)) << command;
        EXPECT_FALSE(IsWindowVisible(g_main)) << command;
        // Undoes a minimised state, if there is one, before hiding, so that the next round and the
        // next test start from a normal window.
        ShowWindow(g_main, SW_RESTORE);
        ShowWindow(g_main, SW_HIDE);
    }
}

TEST_F(MainWindowTest, SearchBoxOnTopAndTheListFillsTheRest) {
    ShowWindow(g_main, SW_SHOWNORMAL);
    SetWindowPos(g_main, nullptr, 0, 0, 500, 350, SWP_NOMOVE | SWP_NOZORDER);
    auto clientRect = [](HWND child) {
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, g_main, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    HWND box = GetDlgItem(g_main, IDC_SEARCH_BOX), label = GetDlgItem(g_main, IDC_SEARCH_LABEL);
    ASSERT_TRUE(box);
    ASSERT_TRUE(label);
    EXPECT_EQ(GetWindowTextWide(label), L"検索(&S):");
    RECT client{}, list = clientRect(g_list), edit = clientRect(box), caption = clientRect(label);
    GetClientRect(g_main, &client);
    EXPECT_EQ(list.left, 0);
    EXPECT_EQ(list.right, client.right);
    EXPECT_EQ(list.bottom, client.bottom);
    EXPECT_GT(list.top, edit.bottom - 1) << "the list starts below the box";
    EXPECT_LT(list.top, edit.bottom + 12);
    EXPECT_GT(edit.bottom - edit.top, 12) << "the box has room for its text";
    EXPECT_LE(caption.right, edit.left) << "the label stands left of the box";
    EXPECT_GT(edit.right, client.right - 12) << "the box spans the window";
    EXPECT_LE(edit.right, client.right);
    SetWindowPos(g_main, nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER);
}

// Both ways of showing the window are sent, not posted, so the result can be checked at once. The
// tray message carries the mouse message in its lParam.
TEST_F(MainWindowTest, ShowCommandAndTrayDoubleClickShowTheWindow) {
    SendMessageW(g_main, WM_COMMAND, IDM_SHOW_MAIN_WINDOW, 0);
    EXPECT_TRUE(IsWindowVisible(g_main));
    EXPECT_FALSE(g_app.firstShow);
    ShowWindow(g_main, SW_HIDE);
    SendMessageW(g_main, MSG_TRAY_ICON, 1, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(IsWindowVisible(g_main));
    ShowWindow(g_main, SW_HIDE);
    // Other mouse messages of the icon do nothing.
    SendMessageW(g_main, MSG_TRAY_ICON, 1, WM_MOUSEMOVE);
    EXPECT_FALSE(IsWindowVisible(g_main));
}

TEST_F(MainWindowTest, HookMessageWithoutBothWindowsChangesNothing) {
    SharedBlock* block = YX_GetSharedData();
    ASSERT_TRUE(block);
    g_app.shared = block;
    // The block is shared data and outlives this test, so the entry is kept here and written back
    // at the end.
    const uint32_t saved = block->owners[0];
    // A marker value: if it is still there after the six messages, no request has run to its end.
    block->owners[0] = 0x1234;
    // A request would clear the owner's entry when it ends; these must not run.
    for (UINT message : {MsgConvertKey1, MsgConvertKey2, MsgConvertKey3}) {
        // Each message is tried twice, first with wParam missing and then with lParam missing,
        // since either gap alone must be enough to stop the request.
        EXPECT_EQ(SendMessageW(g_main, message, 0, 0x1234), 0);
        EXPECT_EQ(SendMessageW(g_main, message, reinterpret_cast<WPARAM>(g_main), 0), 0);
    }
    EXPECT_EQ(block->owners[0], 0x1234u);
    block->owners[0] = saved;
}

// An unsaved entry and a file name that cannot be written make the save fail. Both ways of ending
// the program must then be refused, so that the user's change is not lost.
TEST_F(MainWindowTest, CloseAndEndOfSessionAreRefusedWhenTheDataCannotBeSaved) {
    EntryStore* store = CreateEntryStore(100, 50, StoreCallbacks{});
    ASSERT_TRUE(store);
    // A data file in a folder that does not exist: no temporary file can be
    // made beside it, so saving fails.
    store->SetFileName("Z:\\yomix-no-such-folder\\sub\\data.tsv");
    Entry* e = store->NewEntry(0, "a", "b");
    ASSERT_TRUE(store->Add(e, true, false));
    g_app.store = store;
    // An answer of 0 to this message tells Windows that the session must not end.
    EXPECT_EQ(SendMessageW(g_main, WM_QUERYENDSESSION, 0, 0), 0);
    EXPECT_TRUE(IsWindow(g_main));
    EXPECT_EQ(SendMessageW(g_main, WM_CLOSE, 0, 0), 0);
    // WM_CLOSE also yields 0 when a window is destroyed, so the window's survival is the real
    // evidence here.
    EXPECT_TRUE(IsWindow(g_main));
    // The failed attempts must leave the change marked as unsaved, or a later close would drop it
    // without a word.
    EXPECT_TRUE(store->dirty);
    // Cleared before the store is destroyed, so that the window is not left with a pointer to
    // freed memory.
    g_app.store = nullptr;
    DestroyEntryStore(store);
}

// The callbacks take Shift-JIS bytes while the windows show Unicode, so each text goes in as bytes
// and is compared as wide characters.
TEST_F(MainWindowTest, StoreCallbacksSpeakThroughTheMainWindow) {
    StoreCallbacks callbacks = MainWindowStoreCallbacks();
    // 表.tsv - Yomix
    callbacks.setTitle(callbacks.context, "\x95\x5C.tsv - Yomix");
    wchar_t title[64] = {};
    GetWindowTextW(g_main, title, 64);
    EXPECT_STREQ(title, L"表.tsv - Yomix");
    // The window is shared, and another test expects its original title.
    SetWindowTextW(g_main, L"Yomix");

    struct {
        int button;
        int answer;
    } const answers[] = {{IDYES, AnswerYes}, {IDNO, AnswerNo}, {IDCANCEL, AnswerCancel}};
    for (const auto& a : answers) {
        // The watcher has to exist before the call below, which blocks until its box is answered.
        BoxWatcher watcher(L"Yomix", a.button);
        int got = callbacks.askYesNoCancel(callbacks.context, "\x95\xCA\x96\xBC\x82\xC5\x95\xDB\x91\xB6\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48");
        SeenBox seen = watcher.Finish();
        ASSERT_TRUE(seen.seen);
        // The callback translates the button's id into the store's own answer value, and each of
        // the three pairs is checked.
        EXPECT_EQ(got, a.answer) << a.button;
        EXPECT_NE(std::find(seen.texts.begin(), seen.texts.end(), L"別名で保存しますか？"), seen.texts.end());
    }
    BoxWatcher watcher(L"Yomix");
    callbacks.showMessage(callbacks.context, "\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x81\x42");  // 開けません。
    SeenBox seen = watcher.Finish();
    ASSERT_TRUE(seen.seen);
    EXPECT_NE(std::find(seen.texts.begin(), seen.texts.end(), L"開けません。"), seen.texts.end());
}

}  // namespace

namespace {

// Types a file name into the common file dialog with the given caption and
// presses its OK button, from a thread of its own.
class FileDialogDriver {
public:
    // The thread starts in the body, after caption, name and flag are initialised, so Drive never
    // sees half-built members.
    FileDialogDriver(const wchar_t* caption, std::wstring name) : caption_(caption), name_(std::move(name)) {
        thread_ = std::thread([this] { Drive(); });
    }
    // Waits for the thread, so leaving the scope may take as long as the search for the dialog
    // lasts.
    ~FileDialogDriver() { thread_.join(); }
    bool typed = false;

private:
    void Drive() {
        // 750 tries with 20 ms between them give the dialog about 15 seconds to appear; after that
        // the thread gives up and typed stays false.
        for (int i = 0; i < 750 && !typed; ++i) {
            HWND dialog = FindWindowW(L"#32770", caption_.c_str());
            if (dialog && IsWindowVisible(dialog)) {
                HWND field = GetDlgItem(dialog, 0x47C);  // the file name combo box
                // The text goes to the edit inside the combo box when that is a direct child, and
                // otherwise to the combo box itself.
                if (HWND edit = FindWindowExW(field, nullptr, L"Edit", nullptr)) field = edit;
                if (!field) field = GetDlgItem(dialog, 0x480);  // or a plain edit
                // Sent, so the name is in place before OK arrives. OK itself is posted, so that
                // this thread does not wait for what the dialog does with it.
                SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name_.c_str()));
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
                typed = true;
                return;
            }
            Sleep(20);
        }
    }
    std::wstring caption_;
    std::wstring name_;
    std::thread thread_;
};

// The path from GetTempPathW ends with a backslash, so callers append a file name directly.
std::wstring TempFolder() {
    wchar_t path[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, path);
    return path;
}

TEST_F(MainWindowTest, ChosenDataFileIsTakenInShiftJis) {
    // データ.tsv in the temporary folder; a new name, so no overwrite question.
    std::wstring wide = TempFolder() + L"yomix-choose-\u30C7\u30FC\u30BF.tsv";
    // Removes what an earlier run may have left under this name.
    DeleteFileW(wide.c_str());
    char buffer[260] = "initial.tsv";
    bool picked = false;
    {
        // Started before ChooseDataFile, which blocks this thread while the dialog is open. The
        // inner scope joins the driver before the results are checked.
        FileDialogDriver driver(L"YomixChooseTest", wide);
        picked = ChooseDataFile(true, g_main, buffer, sizeof(buffer), "YomixChooseTest");
    }
    ASSERT_TRUE(picked);
    // Converting the bytes back must give the very same path, which shows that the katakana
    // survived the way through Shift-JIS.
    EXPECT_EQ(ToWide(buffer), wide);
}

// The letter é has no Shift-JIS form, so the path cannot be handed back in the buffer. The choice
// must fail with a message, not return a similar but wrong name.
TEST_F(MainWindowTest, ChosenPathWithoutShiftJisFormIsRefused) {
    std::wstring wide = TempFolder() + L"yomix-caf\u00E9.tsv";
    DeleteFileW(wide.c_str());
    char buffer[260] = "initial.tsv";
    // Starts as true, so that the false expected below can only come from the call.
    bool picked = true;
    SeenBox seen;
    {
        // Two helpers run at once: one types the name into the dialog, the other waits for the
        // refusal box.
        BoxWatcher refusal(L"Yomix");
        FileDialogDriver driver(L"YomixChooseTest", wide);
        picked = ChooseDataFile(true, g_main, buffer, sizeof(buffer), "YomixChooseTest");
        seen = refusal.Finish();
    }
    EXPECT_FALSE(picked);
    // A refused choice must leave the caller's file name as it was.
    EXPECT_STREQ(buffer, "initial.tsv");
    ASSERT_TRUE(seen.seen) << "no refusal message";
    // Guards the back() below, which is undefined on an empty vector.
    ASSERT_FALSE(seen.texts.empty());
    // The message has to show the path in its Unicode form, with the é intact, so the user can see
    // which name was refused.
    EXPECT_NE(seen.texts.back().find(wide), std::wstring::npos);
}

}  // namespace

namespace {

// Checks both ends of the guard's scope: capture and wait cursor inside it, neither of them after
// it.
TEST(WaitCursor, CapturesAndShowsTheWaitCursorForItsScope) {
    shelltest::TestWindow window([](HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); },
                                 WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
    HCURSOR arrow = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    HCURSOR wait = LoadCursorW(nullptr, MAKEINTRESOURCEW(32514));
    // A known start, arrow and no capture, so that the checks after the scope can tell that both
    // were put back.
    SetCursor(arrow);
    ReleaseCapture();
    {
        WaitCursor guard(window.get());
        // While a window holds the capture, Windows sends no WM_SETCURSOR on mouse moves, so the
        // wait cursor is not replaced when the mouse moves.
        EXPECT_EQ(GetCapture(), window.get());
        EXPECT_EQ(GetCursor(), wait);
    }
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetCursor(), arrow);
}

}  // namespace
