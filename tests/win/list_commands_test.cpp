// The list commands through the program's own window procedure: add,
// change and delete with real data files, eviction, and the edit menu and
// context menu following the selection.
#include "entrylist/list_commands_win32.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/app_state_win32.h"
#include "dict/entry_store.h"
#include "list_test_support.h"
#include "entrylist/entry_list_win32.h"
#include "entrylist/search_box_win32.h"
#include "res/resource.h"
#include "res/ruby_dialog_ids.h"
#include "text/wintext_win32.h"

namespace {

using listtest::DialogDriver;
using listtest::MainWindowStandIn;
using Strings = std::vector<std::wstring>;

bool Has(const std::vector<std::wstring>& texts, const std::wstring& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Works the ruby dialog that an add or change command opens: the key (for a
// new entry), the ruby text, optionally the direct-output box, then OK.
std::function<void(HWND)> RubyDialogScript(const wchar_t* key, const wchar_t* ruby, bool toggleDirect = false) {
    return [key, ruby, toggleDirect](HWND dialog) {
        if (key) listtest::Type(dialog, IDC_RUBY_KEY, key);
        listtest::Type(dialog, IDC_RUBY_TEXT, ruby);
        if (toggleDirect) listtest::Click(dialog, IDC_RUBY_DIRECT);
        listtest::PostCommand(dialog, IDOK);
    };
}

TEST(ListCommands, AddAndChangeKeepTheRowsInStepWithTheStoreAndTheSavedFile) {
    MainWindowStandIn main;
    main.Start({L"0\t漢字\tかんじ", L"1\tb\tbee", L"2\tc\tsea"});
    ASSERT_EQ(main.Rows(), 3);

    // Add: the new entry's row on top, every number counted again.
    {
        DialogDriver driver(L"ルビ入力", RubyDialogScript(L"新しい", L"あたらしい"));
        main.Command(IDM_ADD_ENTRY);
        ASSERT_TRUE(driver.Finish()) << "no ruby dialog";
    }
    EXPECT_EQ(main.Keys(), (Strings{L"新しい", L"漢字", L"b", L"c"}));
    EXPECT_EQ(main.Text(0, 2), L"あたらしい");
    EXPECT_TRUE(main.UsageCountsDown());
    EXPECT_EQ(main.StoreKeys(), main.Keys());

    // Change with Enter on one selected row: the same row, the same entry,
    // the key unchanged, the new ruby and flag shown in place.
    main.Select({2});
    Entry* changed = main.RowEntry(2);
    {
        DialogDriver driver(L"ルビ入力", RubyDialogScript(nullptr, L"びー", true));
        main.Command(IDM_CHANGE_ENTRY);
        ASSERT_TRUE(driver.Finish()) << "no ruby dialog";
    }
    EXPECT_EQ(main.Keys(), (Strings{L"新しい", L"漢字", L"b", L"c"}));
    EXPECT_EQ(main.RowEntry(2), changed);
    EXPECT_EQ(main.Text(2, 2), L"びー");
    EXPECT_EQ(main.Text(2, 3), L"○");
    EXPECT_EQ(main.Text(2, 4), L"○");  // kept from the file
    EXPECT_EQ(main.store()->Count(), 4u);

    // Change by a double click on a selected row.
    main.Select({3});
    RECT cell{};
    cell.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(main.list(), LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&cell)));
    {
        DialogDriver driver(L"ルビ入力", RubyDialogScript(nullptr, L"しー"));
        SendMessageW(main.list(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cell.left + 20, (cell.top + cell.bottom) / 2));
        ASSERT_TRUE(driver.Finish()) << "no ruby dialog";
    }
    EXPECT_EQ(main.Text(3, 1), L"c");
    EXPECT_EQ(main.Text(3, 2), L"しー");

    // What is saved at exit is what the list shows, row for row.
    ASSERT_TRUE(main.store()->Save());
    EXPECT_EQ(listtest::FileRows(main.DataPath()), main.ShownRows());
    EXPECT_EQ(main.ShownRows(), (Strings{L"0\t新しい\tあたらしい", L"0\t漢字\tかんじ", L"3\tb\tびー", L"2\tc\tしー"}));
}

TEST(ListCommands, DeletingFirstLastAndScatteredRowsRemovesExactlyThose) {
    MainWindowStandIn main;
    main.Start({L"0\tk0\tr0", L"1\tk1\tr1", L"2\tk2\tr2", L"3\tk3\tr3", L"0\tk4\tr4", L"1\tk5\tr5", L"2\tk6\tr6",
                L"3\tk7\tr7", L"0\tk8\tr8", L"1\t字9\tじ"});
    ASSERT_EQ(main.Rows(), 10);
    main.Select({0, 3, 4, 7, 9});

    // Cancel keeps everything.
    {
        shelltest::BoxWatcher watcher(L"Yomix", IDCANCEL);
        main.Command(IDM_DELETE_ENTRIES);
        shelltest::SeenBox seen = watcher.Finish();
        ASSERT_TRUE(seen.seen) << "no question";
        EXPECT_TRUE(Has(seen.texts, L"選択された 5 個の項目を削除しますか？"));
    }
    EXPECT_EQ(main.Rows(), 10);
    EXPECT_EQ(main.store()->Count(), 10u);

    {
        shelltest::BoxWatcher watcher(L"Yomix", IDOK);
        main.Command(IDM_DELETE_ENTRIES);
        EXPECT_TRUE(watcher.Finish().seen);
    }
    const Strings left{L"k1", L"k2", L"k5", L"k6", L"k8"};
    EXPECT_EQ(main.Keys(), left);
    EXPECT_EQ(main.StoreKeys(), left);
    EXPECT_TRUE(main.UsageCountsDown());
    EXPECT_EQ(SendMessageW(main.list(), LVM_GETSELECTEDCOUNT, 0, 0), 0);
    EXPECT_TRUE(main.store()->dirty);

    // With nothing selected there is no question and nothing goes.
    {
        shelltest::BoxWatcher watcher(L"Yomix", IDOK);
        main.Command(IDM_DELETE_ENTRIES);
        EXPECT_FALSE(watcher.Finish().seen);
    }
    EXPECT_EQ(main.Rows(), 5);

    ASSERT_TRUE(main.store()->Save());
    EXPECT_EQ(listtest::FileRows(main.DataPath()), main.ShownRows());
    EXPECT_EQ(main.ShownRows(), (Strings{L"1\tk1\tr1", L"2\tk2\tr2", L"1\tk5\tr5", L"2\tk6\tr6", L"0\tk8\tr8"}));
}

TEST(ListCommands, AddingBeyondMaxDataSaveEvictsTheLeastRecentlyUsedEverywhere) {
    MainWindowStandIn main(3);
    main.Start({L"0\ta\t1", L"0\tb\t2", L"0\tc\t3"});
    {
        DialogDriver driver(L"ルビ入力", RubyDialogScript(L"d", L"4"));
        main.Command(IDM_ADD_ENTRY);
        ASSERT_TRUE(driver.Finish()) << "no ruby dialog";
    }
    EXPECT_EQ(main.Keys(), (Strings{L"d", L"a", L"b"}));
    EXPECT_EQ(main.StoreKeys(), main.Keys());
    EXPECT_EQ(main.store()->Count(), 3u);
    EXPECT_TRUE(main.UsageCountsDown());
    ASSERT_TRUE(main.store()->Save());
    EXPECT_EQ(listtest::FileRows(main.DataPath()), (Strings{L"0\td\t4", L"0\ta\t1", L"0\tb\t2"}));
}

// Enabled (true) or grayed items of the edit menu: add, change, delete.
std::vector<bool> EditItems(HMENU edit) {
    std::vector<bool> enabled;
    for (UINT id : {IDM_ADD_ENTRY, IDM_CHANGE_ENTRY, IDM_DELETE_ENTRIES})
        enabled.push_back(!(GetMenuState(edit, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)));
    return enabled;
}

TEST(ListCommands, EditMenuFollowsTheSelectionWhenItOpens) {
    MainWindowStandIn main;
    main.Start({L"0\ta\t1", L"0\tb\t2", L"0\tc\t3"});
    HMENU edit = GetSubMenu(GetMenu(main.window()), 1);
    ASSERT_TRUE(edit);
    struct Case {
        std::vector<int> selected;
        std::vector<bool> enabled;
    } const cases[] = {
        {{}, {true, false, false}},
        {{1}, {true, true, true}},
        {{0, 2}, {true, false, true}},
        {{0, 1, 2}, {true, false, true}},
    };
    for (const Case& c : cases) {
        main.Select({});
        for (int row : c.selected) {
            LVITEMW item{};
            item.stateMask = item.state = LVIS_SELECTED;
            SendMessageW(main.list(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        }
        SendMessageW(main.window(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), MAKELPARAM(1, FALSE));
        EXPECT_EQ(EditItems(edit), c.enabled) << c.selected.size() << " selected";
    }
    // Another popup, or the edit menu announced at another index, is left alone.
    main.Select({});
    SendMessageW(main.window(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), MAKELPARAM(0, FALSE));
    EXPECT_EQ(EditItems(edit), (std::vector<bool>{true, false, true}));
    HMENU view = GetSubMenu(GetMenu(main.window()), 2);
    SendMessageW(main.window(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), MAKELPARAM(1, FALSE));
    EXPECT_EQ(EditItems(edit), (std::vector<bool>{true, false, true}));
}

// The keys reach the commands through the accelerator table, which consults
// the menu item's state after letting the window update it: a delete item
// grayed earlier does not block the Delete key once rows are selected.
TEST(ListCommands, DeleteKeyFollowsTheSelectionNotAnEarlierMenuState) {
    MainWindowStandIn main;
    main.Start({L"0\ta\t1", L"0\tb\t2"});
    HACCEL keys = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAIN_ACCEL));
    ASSERT_TRUE(keys);
    HMENU edit = GetSubMenu(GetMenu(main.window()), 1);
    MSG press{};
    press.hwnd = main.list();
    press.message = WM_KEYDOWN;
    press.wParam = VK_DELETE;
    press.lParam = 0x00530001;  // repeat count 1, the Delete key's scan code
    struct Step {
        std::vector<int> selected;
        bool asked;
    } const steps[] = {{{1}, true}, {{}, false}};
    for (const Step& step : steps) {
        main.Select({});
        SendMessageW(main.window(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), MAKELPARAM(1, FALSE));
        ASSERT_TRUE(GetMenuState(edit, IDM_DELETE_ENTRIES, MF_BYCOMMAND) & MF_GRAYED);
        for (int row : step.selected) {
            LVITEMW item{};
            item.stateMask = item.state = LVIS_SELECTED;
            SendMessageW(main.list(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        }
        shelltest::BoxWatcher watcher(L"Yomix", IDCANCEL);
        TranslateAcceleratorW(main.window(), keys, &press);
        EXPECT_EQ(watcher.Finish().seen, step.asked) << step.selected.size() << " selected";
    }
    EXPECT_EQ(main.Rows(), 2);
    DestroyAcceleratorTable(keys);
}

BOOL CALLBACK FindOwnPopupMenu(HWND window, LPARAM param) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    if (pid != GetCurrentProcessId() || lstrcmpW(cls, L"#32768") != 0 || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
}

TEST(ListCommands, RightClickShowsTheEditMenuUpdatedForTheSelection) {
    MainWindowStandIn main;
    main.Start({L"0\ta\t1", L"0\tb\t2", L"0\tc\t3"});
    main.Select({0, 2});
    HMENU shown = nullptr;
    std::vector<bool> enabled;
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        for (int i = 0; i < 750 && !done; ++i) {
            HWND popup = nullptr;
            EnumWindows(FindOwnPopupMenu, reinterpret_cast<LPARAM>(&popup));
            if (popup) {
                shown = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
                if (shown) enabled = EditItems(shown);
                // As a click elsewhere would: the menu's loop ends.
                SendMessageW(main.window(), WM_CANCELMODE, 0, 0);
                return;
            }
            Sleep(20);
        }
    });
    NMHDR click{main.list(), IDC_ENTRY_LIST, static_cast<UINT>(NM_RCLICK)};
    EXPECT_EQ(SendMessageW(main.window(), WM_NOTIFY, IDC_ENTRY_LIST, reinterpret_cast<LPARAM>(&click)), 0);
    done = true;
    watcher.join();
    EXPECT_EQ(shown, GetSubMenu(GetMenu(main.window()), 1));
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true}));
}

// The undo item of the edit menu as the menu opens: its text, and whether it
// is enabled.
std::pair<std::wstring, bool> UndoItem(const MainWindowStandIn& main) {
    HMENU edit = GetSubMenu(GetMenu(main.window()), 1);
    SendMessageW(main.window(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), MAKELPARAM(1, FALSE));
    wchar_t text[64] = {};
    GetMenuStringW(edit, IDM_UNDO, text, 64, MF_BYCOMMAND);
    return {text, !(GetMenuState(edit, IDM_UNDO, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED))};
}

std::vector<int> SelectedRows(HWND list) {
    std::vector<int> rows;
    for (int row = -1; (row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                                                             LVNI_SELECTED))) >= 0;)
        rows.push_back(row);
    return rows;
}

TEST(ListCommands, UndoTakesBackTheLastDeleteOrChange) {
    MainWindowStandIn main;
    const Strings rows{L"0\tk0\tr0", L"1\tk1\tr1", L"2\tk2\tr2", L"3\tk3\tr3", L"0\tk4\tr4"};
    main.Start({rows[0].c_str(), rows[1].c_str(), rows[2].c_str(), rows[3].c_str(), rows[4].c_str()});
    using Item = std::pair<std::wstring, bool>;
    EXPECT_EQ(UndoItem(main), (Item{L"元に戻す(&U)\tCtrl+Z", false}));
    main.Command(IDM_UNDO);  // nothing to take back: nothing happens
    EXPECT_EQ(main.Rows(), 5);

    main.Select({0, 2, 4});
    {
        shelltest::BoxWatcher watcher(L"Yomix", IDOK);
        main.Command(IDM_DELETE_ENTRIES);
        ASSERT_TRUE(watcher.Finish().seen);
    }
    ASSERT_EQ(main.Keys(), (Strings{L"k1", L"k3"}));
    EXPECT_EQ(UndoItem(main), (Item{L"削除を元に戻す(&U)\tCtrl+Z", true}));
    main.Command(IDM_UNDO);
    EXPECT_EQ(main.Keys(), (Strings{L"k0", L"k1", L"k2", L"k3", L"k4"}));
    EXPECT_EQ(main.StoreKeys(), main.Keys());
    EXPECT_TRUE(main.UsageCountsDown());
    EXPECT_EQ(SelectedRows(main.list()), (std::vector<int>{0, 2, 4})) << "what came back is selected";
    EXPECT_EQ(main.ShownRows(), rows) << "with the flags it had";
    EXPECT_EQ(UndoItem(main), (Item{L"元に戻す(&U)\tCtrl+Z", false})) << "one step only";

    // A change that renames the entry and sets a flag, taken back.
    main.Select({1});
    {
        DialogDriver driver(L"ルビ入力", RubyDialogScript(L"改名", L"かいめい", true));
        main.Command(IDM_CHANGE_ENTRY);
        ASSERT_TRUE(driver.Finish()) << "no ruby dialog";
    }
    ASSERT_EQ(main.ShownRows()[1], L"3\t改名\tかいめい");
    EXPECT_EQ(main.store()->Find("k1", false), nullptr);
    EXPECT_EQ(UndoItem(main), (Item{L"変更を元に戻す(&U)\tCtrl+Z", true}));
    main.Command(IDM_UNDO);
    EXPECT_EQ(main.ShownRows(), rows);
    ASSERT_TRUE(main.store()->Save());
    EXPECT_EQ(listtest::FileRows(main.DataPath()), rows);

    // Another data file: the step belongs to the one left.
    main.Select({0});
    {
        shelltest::BoxWatcher watcher(L"Yomix", IDOK);
        main.Command(IDM_DELETE_ENTRIES);
        ASSERT_TRUE(watcher.Finish().seen);
    }
    SendMessageW(main.list(), LVM_DELETEALLITEMS, 0, 0);
    main.store()->Clear();
    ASSERT_TRUE(main.store()->Load(main.DataPath().c_str()));
    RefillList(true);
    EXPECT_EQ(UndoItem(main).second, false);
    main.Command(IDM_UNDO);
    EXPECT_EQ(main.Keys(), (Strings{L"k0", L"k1", L"k2", L"k3", L"k4"}));
}

// Entries that come back by an undo count against MaxDataSave as new ones do:
// the least recently used go.
TEST(ListCommands, AnUndoAtTheLimitLetsTheLeastRecentlyUsedGo) {
    MainWindowStandIn main(3);
    main.Start({L"0\ta\t1", L"0\tb\t2", L"0\tc\t3"});
    main.Select({1});
    {
        shelltest::BoxWatcher watcher(L"Yomix", IDOK);
        main.Command(IDM_DELETE_ENTRIES);
        ASSERT_TRUE(watcher.Finish().seen);
    }
    for (const char* key : {"n1", "n2"}) {  // two conversions meanwhile
        Entry* e = main.store()->NewEntry(0, key, "x");
        ASSERT_TRUE(main.store()->Add(e, true, true));
        InsertNewEntryRow(e);
    }
    ASSERT_EQ(main.Keys(), (Strings{L"n2", L"n1", L"a"}));
    main.Command(IDM_UNDO);
    EXPECT_EQ(main.Keys(), (Strings{L"n2", L"n1", L"b"}));
    EXPECT_EQ(main.StoreKeys(), main.Keys());
    EXPECT_EQ(SelectedRows(main.list()), (std::vector<int>{2}));
}

TEST(ListCommands, TheSearchBoxCutsTheListDownAsTheUserTypes) {
    MainWindowStandIn main;
    main.Start({L"0\t漢字\tかんじ", L"2\t字幕\tじまく", L"0\t東京\tとうきょう"});
    HWND box = GetDlgItem(main.window(), IDC_SEARCH_BOX);
    ASSERT_TRUE(box);
    // Each change of the box's text reaches the list at once.
    SetWindowTextW(box, L"字");
    EXPECT_EQ(main.Keys(), (Strings{L"漢字", L"字幕"}));
    SetWindowTextW(box, L"とう");
    EXPECT_EQ(main.Keys(), (Strings{L"東京"}));
    SetWindowTextW(box, L"ǎ");  // no Shift-JIS form: nothing matches it
    EXPECT_EQ(main.Rows(), 0);
    // Escape empties the box, and every entry is back.
    SendMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(GetWindowTextWide(box), L"");
    EXPECT_EQ(main.Rows(), 3);
    // The box keeps to MaxStringLen bytes, as the keys do.
    SetWindowTextW(box, std::wstring(40, L'字').c_str());
    EXPECT_EQ(GetWindowTextWide(box), std::wstring(g_settings.maxStringLen / 2, L'字'));

    // Ctrl+F (and Alt+S) goes to the box; Enter goes on to the list's first row.
    SetWindowTextW(box, L"字");
    main.Command(IDM_FIND);
    EXPECT_EQ(GetFocus(), box);
    SendMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(GetFocus(), main.list());
    EXPECT_EQ(SelectedRows(main.list()), (std::vector<int>{0}));

    // In the box, Delete, Enter, Ctrl+Z and Ctrl+A edit the text: the main
    // window's accelerators leave them alone. Elsewhere they stay commands.
    MSG press{};
    press.message = WM_KEYDOWN;
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    const BYTE ctrlBefore = keys[VK_CONTROL];
    struct Case {
        WPARAM key;
        bool ctrl;
        bool inBox;
    } const cases[] = {
        {VK_DELETE, false, true}, {VK_RETURN, false, true}, {'Z', true, true},
        {'A', true, true},        {'Z', false, false},      {VK_F5, false, false},
        {'F', true, false},
    };
    for (const Case& c : cases) {
        keys[VK_CONTROL] = c.ctrl ? 0x80 : 0;
        SetKeyboardState(keys);
        press.wParam = c.key;
        press.hwnd = box;
        EXPECT_EQ(SearchBoxTakesKey(press), c.inBox) << c.key << (c.ctrl ? " with Ctrl" : "");
        press.hwnd = main.list();
        EXPECT_FALSE(SearchBoxTakesKey(press)) << c.key;
    }
    keys[VK_CONTROL] = ctrlBefore;
    SetKeyboardState(keys);
}

// Typing in the list itself goes to the next row whose key begins so.
TEST(ListCommands, TypingInTheListGoesToAKeyThatBeginsSo) {
    MainWindowStandIn main;
    main.Start({L"0\tabc\t1", L"0\tkey\t2", L"0\tKit\t3", L"0\t漢字\t4"});
    SetFocus(main.list());
    auto focused = [&] {
        return static_cast<int>(SendMessageW(main.list(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    };
    SendMessageW(main.list(), WM_CHAR, L'k', 1);
    EXPECT_EQ(focused(), 1);
    SendMessageW(main.list(), WM_CHAR, L'k', 1);  // the same letter again: the next such key
    EXPECT_EQ(focused(), 2);
    Sleep(600);  // a pause starts a new search
    SendMessageW(main.list(), WM_CHAR, L'漢', 1);
    EXPECT_EQ(focused(), 3);
    NMLVFINDITEMW find{};
    find.lvfi.flags = LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP;
    find.lvfi.psz = L"KI";
    find.iStart = 3;
    EXPECT_EQ(HandleListFindItem(&find), 2) << "from the start row on, round the end, whatever the case";
    find.lvfi.flags = LVFI_STRING | LVFI_PARTIAL;
    EXPECT_EQ(HandleListFindItem(&find), -1) << "no wrapping unless asked";
    find.lvfi.psz = L"x";
    find.lvfi.flags |= LVFI_WRAP;
    EXPECT_EQ(HandleListFindItem(&find), -1);
}

}  // namespace
