#include "entrylist/entry_list_win32.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/app_state_win32.h"
#include "base/dpi_win32.h"
#include "dict/entry_store.h"
#include "entrylist/entry_commit_win32.h"
#include "entrylist/entry_list_sorting_win32.h"
#include "entrylist/filter_dialog_win32.h"
#include "entrylist/list_columns_win32.h"
#include "entrylist/search_box_win32.h"
#include "listview/list_sorter_win32.h"
#include "text/wintext_win32.h"

namespace {

enum : int { ColumnUsage, ColumnKey, ColumnRuby, ColumnDirect, ColumnEveryTime, ColumnCount };

constexpr ListColumn kColumns[ColumnCount] = {
    {L"使用順", LVCFMT_RIGHT, 80},
    {L"キー文字列", LVCFMT_LEFT, 128},
    {L"ルビ文字列", LVCFMT_LEFT, 128},
    {L"直接出力", LVCFMT_CENTER, 64},
    {L"毎回入力", LVCFMT_CENTER, 64},
};

bool g_showAll = true;
SearchText g_search;

// The entries shown, in the list's order: row i is g_rows[i]. Only the list's
// thread touches it. Every entry in it is linked: whatever frees a linked
// entry takes its row out first (the list's thread frees them all).
std::vector<Entry*> g_rows;

int ListCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

// The rows, as many as the list counts: the data file commands empty the list
// (LVM_DELETEALLITEMS) before they free every entry, and the list's count is
// what tells.
std::vector<Entry*>& Rows() {
    if (HWND list = g_app.listView) {
        size_t shown = static_cast<size_t>(std::max(ListCount(list), 0));
        if (shown < g_rows.size()) g_rows.resize(shown);
    }
    return g_rows;
}

// Whether the entry has a row in the current view; under the store's lock.
bool EntryHasRowShown(const Entry* entry) {
    return (g_showAll || FilterPasses(g_filter, *entry)) && SearchPasses(g_search, *entry);
}

bool EntryShown(EntryStore* store, const Entry* entry) {
    StoreLockGuard guard(store);
    return EntryHasRowShown(entry);
}

int FindRow(const std::vector<Entry*>& rows, const Entry* entry) {
    auto at = std::find(rows.begin(), rows.end(), entry);
    return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
}

void SetRedraw(HWND list, bool on) { SendMessageW(list, WM_SETREDRAW, on ? TRUE : FALSE, 0); }

// The selection by entries, so that it stays with them when rows move.
struct KeptSelection {
    std::vector<Entry*> selected;
    Entry* focused = nullptr;
};

int NextRow(HWND list, int after, UINT flags) {
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(after), flags));
}

KeptSelection KeepSelection(HWND list, const std::vector<Entry*>& rows) {
    KeptSelection kept;
    for (int row = NextRow(list, -1, LVNI_SELECTED); row >= 0 && static_cast<size_t>(row) < rows.size();
         row = NextRow(list, row, LVNI_SELECTED))
        kept.selected.push_back(rows[static_cast<size_t>(row)]);
    int focused = NextRow(list, -1, LVNI_FOCUSED);
    if (focused >= 0 && static_cast<size_t>(focused) < rows.size()) kept.focused = rows[static_cast<size_t>(focused)];
    return kept;
}

void SetRowState(HWND list, int row, UINT state, UINT mask) {
    LVITEMW item{};
    item.stateMask = mask;
    item.state = state;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Selects the kept entries' rows again; returns the first of them, or -1.
int RestoreSelection(HWND list, const std::vector<Entry*>& rows, const KeptSelection& kept) {
    SetRowState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (kept.selected.empty() && !kept.focused) return -1;
    // A few rows are looked for one by one; many through a table of rows.
    std::unordered_map<const Entry*, int> rowOf;
    const bool many = kept.selected.size() > 8;
    if (many) {
        rowOf.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) rowOf.emplace(rows[i], static_cast<int>(i));
    }
    auto rowFor = [&](const Entry* e) {
        if (!many) return FindRow(rows, e);
        auto at = rowOf.find(e);
        return at == rowOf.end() ? -1 : at->second;
    };
    int first = -1;
    for (const Entry* e : kept.selected) {
        int row = rowFor(e);
        if (row < 0) continue;
        SetRowState(list, row, LVIS_SELECTED, LVIS_SELECTED);
        if (first < 0 || row < first) first = row;
    }
    int focused = kept.focused ? rowFor(kept.focused) : -1;
    if (focused >= 0) SetRowState(list, focused, LVIS_FOCUSED, LVIS_FOCUSED);
    return first;
}

// The list's count follows the rows after they changed; the selection stays
// with its entries and every row is painted anew (the usage numbers moved).
void ShowRows(HWND list, const std::vector<Entry*>& rows, const KeptSelection& kept) {
    SendMessageW(list, LVM_SETITEMCOUNT, rows.size(), LVSICF_NOSCROLL);
    RestoreSelection(list, rows, kept);
    InvalidateRect(list, nullptr, TRUE);
}

void MoveToTop(std::vector<Entry*>& rows, int row, Entry* entry) {
    if (row >= 0) rows.erase(rows.begin() + row);
    rows.insert(rows.begin(), entry);
}

// An entry handed over from another thread may have been freed by the time the
// list's thread gets to it (a data file closed meanwhile); only a linked entry
// is shown.
bool IsLinked(EntryStore* store, const Entry* entry) {
    StoreLockGuard guard(store);
    for (const Entry* e = store->Head(); e; e = e->next)
        if (e == entry) return true;
    return false;
}

void InsertNewEntryRowHere(HWND list, EntryStore* store, Entry* entry) {
    std::vector<Entry*>& rows = Rows();
    KeptSelection kept = KeepSelection(list, rows);
    store->Renumber();
    // A refill between the store's Add and this call (the call may have come
    // from another thread) has given the entry its row already; a second row
    // would outlive the entry once the first one is evicted.
    if (EntryShown(store, entry)) MoveToTop(rows, FindRow(rows, entry), entry);
    if (store->Count() > g_settings.maxDataSave) {
        Entry* tail = store->Tail();
        if (tail && tail != entry) {
            // The row goes before the entry is freed, so no row ever points
            // at a freed entry.
            int row = FindRow(rows, tail);
            if (row >= 0) rows.erase(rows.begin() + row);
            std::erase(kept.selected, tail);
            if (kept.focused == tail) kept.focused = nullptr;
            ShowRows(list, rows, kept);
            store->Remove(tail);
            return;
        }
    }
    ShowRows(list, rows, kept);
}

bool MoveEntryRowToTopHere(HWND list, EntryStore* store, Entry* entry) {
    std::vector<Entry*>& rows = Rows();
    store->Renumber();
    int row = FindRow(rows, entry);
    if (row < 0) {
        InvalidateRect(list, nullptr, TRUE);
        return false;
    }
    KeptSelection kept = KeepSelection(list, rows);
    MoveToTop(rows, row, entry);
    ShowRows(list, rows, kept);
    return true;
}

// The text of a cell, read from the entry under the store's lock: a save that
// takes over another program's change rewrites the entry under the lock.
std::wstring CellText(const Entry& entry, int column) {
    std::string sjis;
    {
        EntryStore* store = g_app.store;
        if (store) store->Lock();
        switch (column) {
        case ColumnUsage: sjis = std::to_string(entry.usageOrder); break;
        case ColumnKey: sjis = entry.key; break;
        case ColumnRuby: sjis = entry.ruby; break;
        case ColumnDirect: sjis = (entry.flags & FlagDirect) ? "\x81\x9B" : " "; break;      // ○
        case ColumnEveryTime: sjis = (entry.flags & FlagEveryTime) ? "\x81\x9B" : " "; break;  // ○
        default: break;
        }
        if (store) store->Unlock();
    }
    return ToWide(sjis);
}

// The sorter's view of the rows.
class EntryRows final : public OwnedRows {
public:
    int RowCount() override { return static_cast<int>(Rows().size()); }
    intptr_t RowData(int row) override { return reinterpret_cast<intptr_t>(Rows()[static_cast<size_t>(row)]); }
    void SetRowData(int row, intptr_t data) override { Rows()[static_cast<size_t>(row)] = reinterpret_cast<Entry*>(data); }
    void RowText(int row, int column, std::u16string& text) override {
        std::wstring wide = CellText(*Rows()[static_cast<size_t>(row)], column);
        text.assign(wide.begin(), wide.end());
    }
    void BeforeReorder() override {
        if (g_app.listView) kept_ = KeepSelection(g_app.listView, Rows());
    }
    void AfterReorder() override {
        if (g_app.listView) RestoreSelection(g_app.listView, Rows(), kept_);
        kept_ = KeptSelection{};
    }

private:
    KeptSelection kept_;
};
EntryRows g_entryRows;

// Fills the rows from the store, numbering every entry's usage on the way.
void CollectRows(EntryStore* store) {
    g_rows.clear();
    StoreLockGuard guard(store);
    g_rows.reserve(store->Count());
    uint32_t usage = 1;
    for (Entry* e = store->Head(); e; e = e->next) {
        e->usageOrder = usage++;
        if (EntryHasRowShown(e)) g_rows.push_back(e);
    }
}

void RefillHere(HWND list, EntryStore* store, bool clearFirst) {
    if (clearFirst) {
        SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
        SetRedraw(list, false);
    } else {
        SetRedraw(list, false);
        SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    }
    CollectRows(store);
    SendMessageW(list, LVM_SETITEMCOUNT, g_rows.size(), 0);
    ResortEntryList(list);
    SetRedraw(list, true);
    InvalidateRect(list, nullptr, TRUE);
}

// A search that narrows the last one: the rows that no longer pass go, the
// others keep their order (and their selection).
void NarrowRows(HWND list, EntryStore* store) {
    std::vector<Entry*>& rows = Rows();
    KeptSelection kept = KeepSelection(list, rows);
    {
        StoreLockGuard guard(store);
        std::erase_if(rows, [](const Entry* e) { return !SearchPasses(g_search, *e); });
    }
    SendMessageW(list, LVM_SETITEMCOUNT, rows.size(), 0);
    RestoreSelection(list, rows, kept);
    InvalidateRect(list, nullptr, TRUE);
}

}  // namespace

OwnedRows& EntryListRows() { return g_entryRows; }

bool ListOnOtherThread() {
    HWND list = g_app.listView;
    return list && GetWindowThreadProcessId(list, nullptr) != GetCurrentThreadId();
}

void InsertListColumns(HWND list) { InsertColumns(list, kColumns, ColumnCount); }

void ListDpiChanged(HWND list, int fromDpi, int toDpi) {
    if (fromDpi == toDpi) return;
    // The list keeps the font it was given; one of the new size replaces it.
    static HFONT font = nullptr;
    LOGFONTW wanted{};
    if (IconTitleFontForDpi(toDpi, wanted)) {
        if (HFONT made = CreateFontIndirectW(&wanted)) {
            SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
            // The search box above the list takes the same.
            SearchBoxFontChanged(GetParent(list), made);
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

const SearchText& ListSearch() { return g_search; }

void SetListSearch(const SearchText& search) {
    bool narrows = SearchNarrows(g_search, search);
    if (search.matchable == g_search.matchable && search.text == g_search.text) return;
    g_search = search;
    HWND list = g_app.listView;
    EntryStore* store = g_app.store;
    if (!list || !store) return;
    if (narrows)
        NarrowRows(list, store);
    else
        RefillHere(list, store, false);
}

void RefillList(bool clearFirst) {
    HWND list = g_app.listView;
    EntryStore* store = g_app.store;
    if (!list || !store) return;
    if (ListOnOtherThread()) {
        PostMessageW(GetParent(list), MsgRefillList, clearFirst ? 1 : 0, 0);
        return;
    }
    RefillHere(list, store, clearFirst);
}

void InsertNewEntryRow(Entry* entry) {
    HWND list = g_app.listView;
    EntryStore* store = g_app.store;
    if (!list || !store || !entry) return;
    // No lock is held here: the list's thread may be waiting for the store's
    // lock while this thread waits for it to take the message.
    if (ListOnOtherThread()) {
        SendMessageW(GetParent(list), MsgInsertNewEntryRow, 0, reinterpret_cast<LPARAM>(entry));
        return;
    }
    InsertNewEntryRowHere(list, store, entry);
}

bool MoveEntryRowToTop(Entry* entry) {
    HWND list = g_app.listView;
    EntryStore* store = g_app.store;
    if (!list || !store || !entry) return false;
    if (ListOnOtherThread())
        return SendMessageW(GetParent(list), MsgMoveEntryRowToTop, 0, reinterpret_cast<LPARAM>(entry)) != 0;
    return MoveEntryRowToTopHere(list, store, entry);
}

void RedrawEntryRow(const Entry* entry) {
    HWND list = g_app.listView;
    if (!list) return;
    int row = FindRow(Rows(), entry);
    if (row >= 0) SendMessageW(list, LVM_REDRAWITEMS, static_cast<WPARAM>(row), static_cast<LPARAM>(row));
}

void DropEntryRows(const std::vector<const Entry*>& entries) {
    HWND list = g_app.listView;
    if (!list || entries.empty()) return;
    std::vector<Entry*>& rows = Rows();
    KeptSelection kept = KeepSelection(list, rows);
    std::unordered_set<const Entry*> dropped(entries.begin(), entries.end());
    std::erase_if(rows, [&](const Entry* e) { return dropped.count(e) != 0; });
    std::erase_if(kept.selected, [&](const Entry* e) { return dropped.count(e) != 0; });
    if (dropped.count(kept.focused)) kept.focused = nullptr;
    ShowRows(list, rows, kept);
}

bool HandleEntryListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == MsgCommitEntry) {
        result = CommitHandedOverEntry(lParam);
        return true;
    }
    if (message != MsgInsertNewEntryRow && message != MsgMoveEntryRowToTop && message != MsgRefillList) return false;
    result = 0;
    HWND list = g_app.listView;
    EntryStore* store = g_app.store;
    if (!list || !store) return true;
    if (message == MsgRefillList) {
        RefillHere(list, store, wParam != 0);
        return true;
    }
    Entry* entry = reinterpret_cast<Entry*>(lParam);
    if (!entry || !IsLinked(store, entry)) return true;
    if (message == MsgInsertNewEntryRow)
        InsertNewEntryRowHere(list, store, entry);
    else
        result = MoveEntryRowToTopHere(list, store, entry) ? 1 : 0;
    return true;
}

void HandleListDisplayInfo(NMLVDISPINFOW* info) {
    Entry* entry = RowEntry(info->hdr.hwndFrom, info->item.iItem);
    if (!entry) return;
    if (info->item.mask & LVIF_PARAM) info->item.lParam = reinterpret_cast<LPARAM>(entry);
    if (!(info->item.mask & LVIF_TEXT)) return;
    // The list copies the text from this buffer as soon as the notification
    // returns. It is per thread, though only the list's own thread asks.
    thread_local std::wstring text;
    text = CellText(*entry, info->item.iSubItem);
    info->item.pszText = text.data();
}

// The first row from start on (round the end when wrap) whose key begins
// with typed, ignoring case; -1 when none.
int FindKeyPrefix(const std::wstring& typed, int start, bool wrap) {
    const std::vector<Entry*>& rows = Rows();
    const int count = static_cast<int>(rows.size());
    if (typed.empty() || count == 0) return -1;
    if (start < 0 || start >= count) start = 0;
    const int tries = wrap ? count : count - start;
    for (int i = 0; i < tries; ++i) {
        int row = (start + i) % count;
        std::wstring key = CellText(*rows[static_cast<size_t>(row)], ColumnKey);
        if (key.size() >= typed.size() &&
            CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, key.c_str(), static_cast<int>(typed.size()),
                           typed.c_str(), static_cast<int>(typed.size())) == CSTR_EQUAL)
            return row;
    }
    return -1;
}

LRESULT HandleListFindItem(const NMLVFINDITEMW* find) {
    if (!find || !(find->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find->lvfi.psz) return -1;
    const std::wstring typed = find->lvfi.psz;
    const bool wrap = (find->lvfi.flags & LVFI_WRAP) != 0;
    int row = FindKeyPrefix(typed, find->iStart, wrap);
    // One letter pressed again and again steps through the keys that begin
    // with it, from the row after the start row.
    if (row < 0 && typed.size() > 1 && typed.find_first_not_of(typed[0]) == std::wstring::npos)
        row = FindKeyPrefix(typed.substr(0, 1), find->iStart + 1, wrap);
    return row;
}

Entry* RowEntry(HWND list, int row) {
    if (!list || list != g_app.listView || row < 0) return nullptr;
    const std::vector<Entry*>& rows = Rows();
    return static_cast<size_t>(row) < rows.size() ? rows[static_cast<size_t>(row)] : nullptr;
}

int EntryRow(const Entry* entry) { return entry ? FindRow(Rows(), entry) : -1; }

Entry* SingleSelectedEntry() {
    HWND list = g_app.listView;
    if (!list || SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) != 1) return nullptr;
    return RowEntry(list, NextRow(list, -1, LVNI_SELECTED));
}

std::vector<Entry*> SelectedEntries() {
    HWND list = g_app.listView;
    if (!list) return {};
    return KeepSelection(list, Rows()).selected;
}

void SelectEntryRows(const std::vector<Entry*>& entries) {
    HWND list = g_app.listView;
    if (!list) return;
    KeptSelection kept{entries, entries.empty() ? nullptr : entries.front()};
    int first = RestoreSelection(list, Rows(), kept);
    if (first >= 0) SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(first), FALSE);
}
