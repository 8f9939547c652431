#include "entrylist/list_commands_win32.h"

#include <commctrl.h>

#include <cwchar>

#include "base/app_state_win32.h"
#include "dict/entry_store.h"
#include "entrylist/entry_list_win32.h"
#include "entrylist/filter_dialog_win32.h"
#include "base/wait_cursor_win32.h"
#include "res/resource.h"

namespace {

// Positions in the menu bar and in the "表示(&V)" menu.
enum : int { EditMenuIndex = 1, ViewMenuIndex = 2 };
enum : UINT { ShowAllPosition = 0, FilterPosition = 1 };

int SelectedRowCount(HWND list) {
    return list ? static_cast<int>(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0)) : 0;
}

bool AskToDelete(HWND owner, int count) {
    wchar_t text[64];
    std::swprintf(text, 64, L"選択された %d 個の項目を削除しますか？", count);
    return MessageBoxW(owner, text, L"Yomix", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// Removes up to count selected rows from the top down, each row before its
// entry, so that no row ever points at a freed entry.
void DeleteSelectedRows(HWND list, EntryStore* store, int count) {
    // One lock around all removals: the title is refreshed once, at the end.
    StoreLockGuard guard(store);
    int after = -1;
    while (count > 0) {
        int row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(after), LVNI_SELECTED));
        if (row < 0) break;
        Entry* entry = RowEntry(list, row);
        SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
        if (entry) store->Remove(entry);
        --count;
        after = row - 1;  // the next row has moved into this index
    }
    store->Renumber();
}

// Checks one of the two view modes in the "表示(&V)" menu, by position.
void MarkViewMode(HWND mainWindow, bool showAll) {
    HMENU view = GetSubMenu(GetMenu(mainWindow), ViewMenuIndex);
    if (!view) return;
    CheckMenuItem(view, ShowAllPosition, MF_BYPOSITION | (showAll ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(view, FilterPosition, MF_BYPOSITION | (showAll ? MF_UNCHECKED : MF_CHECKED));
}

void SwitchView(HWND mainWindow, bool showAll) {
    WaitCursor wait(mainWindow);
    MarkViewMode(mainWindow, showAll);
    SetListShowAll(showAll);
    RefillList(false);
}

}  // namespace

void DeleteSelectedEntries(HWND owner) {
    HWND list = g_app.listView;
    EntryStore* store = g_app.store;
    if (!store) return;
    int count = SelectedRowCount(list);
    if (count <= 0 || !AskToDelete(owner, count)) return;
    WaitCursor wait(owner);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    DeleteSelectedRows(list, store, count);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void ShowAllEntries(HWND mainWindow) {
    if (ListShowAll()) return;
    SwitchView(mainWindow, true);
}

void FilterEntries(HWND mainWindow) {
    if (!RunFilterDialog(mainWindow, g_filter)) return;
    SwitchView(mainWindow, false);
}

void RefreshEntries(HWND mainWindow) {
    WaitCursor wait(mainWindow);
    RefillList(true);
}

void ShowEditContextMenu(HWND mainWindow) {
    HMENU edit = GetSubMenu(GetMenu(mainWindow), EditMenuIndex);
    if (!edit) return;
    UpdateEditMenu(mainWindow, edit, EditMenuIndex);
    POINT at{};
    GetCursorPos(&at);
    TrackPopupMenu(edit, TPM_LEFTBUTTON, at.x, at.y, 0, mainWindow, nullptr);
}

void UpdateEditMenu(HWND window, HMENU menu, int index) {
    if (index != EditMenuIndex || !menu || menu != GetSubMenu(GetMenu(window), EditMenuIndex)) return;
    int selected = SelectedRowCount(g_app.listView);
    EnableMenuItem(menu, IDM_ADD_ENTRY, MF_BYCOMMAND | MF_ENABLED);
    EnableMenuItem(menu, IDM_CHANGE_ENTRY, MF_BYCOMMAND | (selected == 1 ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, IDM_DELETE_ENTRIES, MF_BYCOMMAND | (selected > 0 ? MF_ENABLED : MF_GRAYED));
}
