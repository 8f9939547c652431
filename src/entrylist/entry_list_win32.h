// The rows of the main window's entry list: one row per dictionary entry
// shown. The list is an owner-data list: it holds no items of its own, only
// their count; the rows are an index of Entry pointers kept here, in the
// list's order, and every text is read from the entry when the list asks.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "entrylist/filter.h"

struct Entry;
class OwnedRows;

// The five columns "使用順", "キー文字列", "ルビ文字列", "直接出力", "毎回入力",
// 80, 128, 128, 64 and 64 pixels wide at 96 DPI, scaled to the list's DPI.
void InsertListColumns(HWND list);

// After the list moved to another DPI: its text gets the font of the new
// size, and every column keeps its share of the text, whatever width the
// user dragged it to.
void ListDpiChanged(HWND list, int fromDpi, int toDpi);

// Whether the list shows every entry ("全て表示(&A)" checked) or only those
// that pass g_filter ("フィルタ(&F)..." checked). Set by the view commands;
// RefillList applies it.
bool ListShowAll();
void SetListShowAll(bool showAll);

// The search box's text, which every shown entry passes as well (on top of
// the filter view). Setting it shows the rows anew at once: a text that only
// narrows the last one keeps the rows' order and cuts them down, any other
// refills the list.
const SearchText& ListSearch();
void SetListSearch(const SearchText& search);

// Rebuilds every row of g_app.listView from g_app.store, numbering the
// entries' usage order on the way, and sorts the rows again. clearFirst
// empties the list before redrawing is switched off, so that the empty list
// shows meanwhile. Called on another thread (a background save that took over
// another program's changes), it asks the list's thread to refill instead and
// returns at once.
void RefillList(bool clearFirst);

// Shows an entry that the store has just linked as new, at the top, and
// evicts the least recently used entry when the store now holds more than
// MaxDataSave entries.
void InsertNewEntryRow(Entry* entry);

// Moves the entry's row to the top after the entry was used; false when the
// entry has no row.
bool MoveEntryRowToTop(Entry* entry);

// Repaints the entry's row after its texts or flags changed.
void RedrawEntryRow(const Entry* entry);

// Takes the rows of these (linked) entries out of the list, keeping the
// selection of the others; the caller frees the entries afterwards.
void DropEntryRows(const std::vector<const Entry*>& entries);

// LVN_GETDISPINFOW: the text of the requested row and column, and the
// row's entry as its item data.
void HandleListDisplayInfo(NMLVDISPINFOW* info);

// LVN_ODFINDITEMW, the list's own search as the user types in it: the first
// row from the start row on (wrapping round when asked) whose key begins with
// the typed text, ignoring case; -1 when none does.
LRESULT HandleListFindItem(const NMLVFINDITEMW* find);

// The entry a row of the list stands for; null when there is no such row.
Entry* RowEntry(HWND list, int row);
// The row that shows the entry, or -1.
int EntryRow(const Entry* entry);

// The entry of the only selected row; null when none or several rows are
// selected or the row carries no entry.
Entry* SingleSelectedEntry();
// The entries of the selected rows, top down.
std::vector<Entry*> SelectedEntries();
// Selects exactly the rows of these entries and brings the first into view.
void SelectEntryRows(const std::vector<Entry*>& entries);

// InsertNewEntryRow, MoveEntryRowToTop and RefillList, when called on
// another thread (a ruby dialog's, a background save's), hand themselves to
// the list's thread with these messages, sent or posted to the list's parent
// window; its window procedure passes them on to HandleEntryListMessage,
// which answers true when it handled the message. MsgCommitEntry belongs to
// entry_commit_win32.cpp.
enum : UINT {
    MsgInsertNewEntryRow = WM_APP + 1,
    MsgMoveEntryRowToTop = WM_APP + 2,
    MsgRefillList = WM_APP + 3,
    MsgCommitEntry = WM_APP + 4,
};
bool HandleEntryListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The rows as the list's sorter sorts them.
OwnedRows& EntryListRows();

// True when the list's window belongs to another thread than the caller's:
// what changes the rows must then run on the list's thread.
bool ListOnOtherThread();
