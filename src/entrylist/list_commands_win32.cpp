#include "entrylist/list_commands_win32.h"

#include <commctrl.h>

#include <cwchar>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/app_state_win32.h"
#include "dict/entry_store.h"
#include "entrylist/entry_list_win32.h"
#include "entrylist/filter_dialog_win32.h"
#include "base/wait_cursor_win32.h"
#include "res/resource.h"
#include "text/wintext_win32.h"

ListUndo g_listUndo;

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

// Takes the selected entries out of the list and then the store (rows first,
// so that no row ever points at a freed entry), noting them for undo.
void DeleteSelectedRows(HWND list, EntryStore* store) {
    std::vector<Entry*> selected = SelectedEntries();
    std::unordered_set<const Entry*> doomed(selected.begin(), selected.end());
    NoteDelete(g_listUndo, *store, doomed);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    DropEntryRows(std::vector<const Entry*>(selected.begin(), selected.end()));
    store->RemoveEntries(doomed);
    store->Renumber();
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// The least recently used entries go while the store holds more than
// MaxDataSave, as they do when a new entry comes in.
void EvictBeyondLimit(EntryStore* store) {
    std::vector<const Entry*> evicted;
    {
        StoreLockGuard guard(store);
        uint32_t kept = 0;
        for (const Entry* e = store->Head(); e; e = e->next)
            if (++kept > g_settings.maxDataSave) evicted.push_back(e);
    }
    if (evicted.empty()) return;
    DropEntryRows(evicted);
    store->RemoveEntries(std::unordered_set<const Entry*>(evicted.begin(), evicted.end()));
}

void ShowUndoRefusal(HWND owner, UndoResult result, const std::string& key) {
    std::wstring text = result == UndoResult::KeyTaken
                            ? L"「" + ToWide(key) + L"」が既に登録されているため、変更を元に戻せません。"
                            : L"変更した語が辞書にないため、変更を元に戻せません。";
    MessageBoxW(owner, text.c_str(), L"Yomix", MB_OK | MB_ICONWARNING);
}

const wchar_t* UndoItemText(const ListUndo& undo, const EntryStore* store) {
    if (!store || !CanUndo(undo, *store)) return L"元に戻す(&U)\tCtrl+Z";
    return undo.kind == ListUndo::Kind::Delete ? L"削除を元に戻す(&U)\tCtrl+Z" : L"変更を元に戻す(&U)\tCtrl+Z";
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
    // The rows selected now: conversions may have moved rows while the
    // question was open, and the selection stays with its entries.
    DeleteSelectedRows(list, store);
}

void UndoLastListEdit(HWND mainWindow) {
    EntryStore* store = g_app.store;
    if (!store || !CanUndo(g_listUndo, *store)) return;
    WaitCursor wait(mainWindow);
    const bool wasDelete = g_listUndo.kind == ListUndo::Kind::Delete;
    const std::string formerKey = g_listUndo.saved.empty() ? std::string() : g_listUndo.saved.front().key;
    std::vector<Entry*> restored;
    UndoResult result = TakeUndo(g_listUndo, *store, restored);
    if (result == UndoResult::EntryGone || result == UndoResult::KeyTaken) {
        ShowUndoRefusal(mainWindow, result, formerKey);
        return;
    }
    if (result != UndoResult::Done) return;
    if (wasDelete) {
        RefillList(false);
        EvictBeyondLimit(store);
    } else {
        for (const Entry* e : restored) RedrawEntryRow(e);
    }
    // Entries the view hides (or the limit took again) have no row to select.
    SelectEntryRows(restored);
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
    bool undoable = g_app.store && CanUndo(g_listUndo, *g_app.store);
    ModifyMenuW(menu, IDM_UNDO, MF_BYCOMMAND | MF_STRING | (undoable ? MF_ENABLED : MF_GRAYED), IDM_UNDO,
                UndoItemText(g_listUndo, g_app.store));
    EnableMenuItem(menu, IDM_ADD_ENTRY, MF_BYCOMMAND | MF_ENABLED);
    EnableMenuItem(menu, IDM_CHANGE_ENTRY, MF_BYCOMMAND | (selected == 1 ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, IDM_DELETE_ENTRIES, MF_BYCOMMAND | (selected > 0 ? MF_ENABLED : MF_GRAYED));
}
