#include "entrylist/entry_list_win32.h"

#include <string>

#include "base/app_state_win32.h"
#include "base/dpi_win32.h"
#include "dict/entry_store.h"
#include "entrylist/entry_list_sorting_win32.h"
#include "entrylist/filter_dialog_win32.h"
#include "text/wintext_win32.h"

namespace {

enum : int { ColumnUsage, ColumnKey, ColumnRuby, ColumnDirect, ColumnEveryTime, ColumnCount };

struct ColumnSpec {
    const wchar_t* header;
    int format;
    int width;  // at 96 DPI
};

constexpr ColumnSpec kColumns[ColumnCount] = {
    {L"使用順", LVCFMT_RIGHT, 80},
    {L"キー文字列", LVCFMT_LEFT, 128},
    {L"ルビ文字列", LVCFMT_LEFT, 128},
    {L"直接出力", LVCFMT_CENTER, 64},
    {L"毎回入力", LVCFMT_CENTER, 64},
};

bool g_showAll = true;

// Whether the entry has a row in the current view.
bool EntryHasRowShown(const Entry* entry) { return ListShowAll() || FilterPasses(g_filter, *entry); }

void InsertEntryRowAt(HWND list, int index, Entry* entry) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = LPSTR_TEXTCALLBACKW;
    item.lParam = reinterpret_cast<LPARAM>(entry);
    int row = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (row < 0) return;
    // The insert made column 0 a callback; the other columns ask too, so the
    // row never holds a text of its own.
    LVITEMW sub{};
    sub.pszText = LPSTR_TEXTCALLBACKW;
    for (int column = ColumnKey; column < ColumnCount; ++column) {
        sub.iSubItem = column;
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
    }
}

int FindEntryRow(HWND list, const Entry* entry) {
    LVFINDINFOW find{};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(entry);
    return static_cast<int>(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

void RedrawFirstRow(HWND list) { SendMessageW(list, LVM_UPDATE, 0, 0); }

// True when the list's window belongs to another thread: its messages would
// then wait for that thread, and the row updates must run there instead.
bool OnForeignThread(HWND list) { return GetWindowThreadProcessId(list, nullptr) != GetCurrentThreadId(); }

// An entry handed over from another thread may have been freed by the time the
// list's thread gets to it (a data file closed meanwhile); only a linked entry
// is shown.
bool IsLinked(EntryStore* store, const Entry* entry) {
    StoreLockGuard guard(store);
    for (const Entry* e = store->Head(); e; e = e->next)
        if (e == entry) return true;
    return false;
}

void MoveRowToTop(HWND list, int row, Entry* entry) {
    SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
    InsertEntryRowAt(list, 0, entry);
}

void InsertNewEntryRowHere(HWND list, EntryStore* store, Entry* entry) {
    store->Renumber();
    if (EntryHasRowShown(entry)) {
        entry->usageOrder = 1;
        // A refill between the store's Add and this call (the call may have
        // come from another thread) has given the entry its row already; a
        // second row would outlive the entry once the first one is evicted.
        int existing = FindEntryRow(list, entry);
        if (existing >= 0)
            MoveRowToTop(list, existing, entry);
        else
            InsertEntryRowAt(list, 0, entry);
    } else {
        RedrawFirstRow(list);
    }
    if (store->Count() <= g_settings.maxDataSave) return;
    Entry* tail = store->Tail();
    if (!tail || tail == entry) return;
    // The row goes before the entry is freed, so no row ever points at a
    // freed entry.
    int row = FindEntryRow(list, tail);
    if (row >= 0)
        SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
    else
        RedrawFirstRow(list);
    store->Remove(tail);
}

bool MoveEntryRowToTopHere(HWND list, EntryStore* store, Entry* entry) {
    store->Renumber();
    int row = FindEntryRow(list, entry);
    if (row < 0) {
        RedrawFirstRow(list);
        return false;
    }
    MoveRowToTop(list, row, entry);
    return true;
}

void SetRedraw(HWND list, bool on) { SendMessageW(list, WM_SETREDRAW, on ? TRUE : FALSE, 0); }

}  // namespace

void InsertListColumns(HWND list) {
    int dpi = WindowDpi(list);
    for (int i = 0; i < ColumnCount; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = kColumns[i].format;
        column.cx = ScaleForDpi(kColumns[i].width, dpi);
        column.pszText = const_cast<wchar_t*>(kColumns[i].header);
        column.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
}

void ListDpiChanged(HWND list, int fromDpi, int toDpi) {
    if (fromDpi == toDpi) return;
    // The list keeps the font it was given; one of the new size replaces it.
    static HFONT font = nullptr;
    LOGFONTW wanted{};
    if (IconTitleFontForDpi(toDpi, wanted)) {
        if (HFONT made = CreateFontIndirectW(&wanted)) {
            SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
            if (font) DeleteObject(font);
            font = made;
        }
    }
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    int count = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i) {
        int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
        SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), RescaleDpi(width, fromDpi, toDpi));
    }
}

bool ListShowAll() { return g_showAll; }

void SetListShowAll(bool showAll) { g_showAll = showAll; }

void RefillList(bool clearFirst) {
    HWND list = g_app.listView;
    EntryStore* store = g_app.store;
    if (!list || !store) return;
    if (clearFirst) {
        SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
        SetRedraw(list, false);
    } else {
        SetRedraw(list, false);
        SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    }
    {
        StoreLockGuard guard(store);
        uint32_t usage = 1;
        int row = 0;
        for (Entry* e = store->Head(); e; e = e->next) {
            e->usageOrder = usage++;
            if (EntryHasRowShown(e)) InsertEntryRowAt(list, row++, e);
        }
    }
    ResortEntryList(list);
    SetRedraw(list, true);
    InvalidateRect(list, nullptr, TRUE);
}

void InsertNewEntryRow(Entry* entry) {
    HWND list = g_app.listView;
    EntryStore* store = g_app.store;
    if (!list || !store || !entry) return;
    // No lock is held here: the list's thread may be waiting for the store's
    // lock in RefillList while this thread waits for it to take the message.
    if (OnForeignThread(list)) {
        SendMessageW(GetParent(list), MsgInsertNewEntryRow, 0, reinterpret_cast<LPARAM>(entry));
        return;
    }
    InsertNewEntryRowHere(list, store, entry);
}

bool MoveEntryRowToTop(Entry* entry) {
    HWND list = g_app.listView;
    EntryStore* store = g_app.store;
    if (!list || !store || !entry) return false;
    if (OnForeignThread(list))
        return SendMessageW(GetParent(list), MsgMoveEntryRowToTop, 0, reinterpret_cast<LPARAM>(entry)) != 0;
    return MoveEntryRowToTopHere(list, store, entry);
}

bool HandleEntryListMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    if (message != MsgInsertNewEntryRow && message != MsgMoveEntryRowToTop) return false;
    result = 0;
    HWND list = g_app.listView;
    EntryStore* store = g_app.store;
    Entry* entry = reinterpret_cast<Entry*>(lParam);
    if (!list || !store || !entry || !IsLinked(store, entry)) return true;
    if (message == MsgInsertNewEntryRow)
        InsertNewEntryRowHere(list, store, entry);
    else
        result = MoveEntryRowToTopHere(list, store, entry) ? 1 : 0;
    return true;
}

void HandleListDisplayInfo(NMLVDISPINFOW* info) {
    if (!(info->item.mask & LVIF_TEXT)) return;
    const Entry* entry = reinterpret_cast<const Entry*>(info->item.lParam);
    if (!entry) return;
    // The list is a Unicode control: the entry's Shift-JIS text is converted
    // into this buffer, which the control copies from as soon as the
    // notification returns. It is per thread, though only the list's own
    // thread asks.
    thread_local std::wstring text;
    switch (info->item.iSubItem) {
    case ColumnUsage: text = std::to_wstring(entry->usageOrder); break;
    case ColumnKey: text = ToWide(entry->key); break;
    case ColumnRuby: text = ToWide(entry->ruby); break;
    case ColumnDirect: text = (entry->flags & FlagDirect) ? L"○" : L" "; break;
    case ColumnEveryTime: text = (entry->flags & FlagEveryTime) ? L"○" : L" "; break;
    default: text.clear(); break;
    }
    info->item.pszText = text.data();
}

Entry* RowEntry(HWND list, int row) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
    return reinterpret_cast<Entry*>(item.lParam);
}

Entry* SingleSelectedEntry() {
    HWND list = g_app.listView;
    if (!list || SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) != 1) return nullptr;
    int row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return row < 0 ? nullptr : RowEntry(list, row);
}
