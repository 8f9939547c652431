// The rows of the main window's entry list: one row per dictionary entry,
// its item data the Entry, every column text supplied on demand.
#pragma once

#include <windows.h>
#include <commctrl.h>

struct Entry;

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

// Rebuilds every row of g_app.listView from g_app.store, numbering the
// entries' usage order on the way. clearFirst empties the list before
// redrawing is switched off, so that the empty list shows meanwhile.
void RefillList(bool clearFirst);

// Shows an entry that the store has just linked as new, at the top, and
// evicts the least recently used entry when the store now holds more than
// MaxDataSave entries.
void InsertNewEntryRow(Entry* entry);

// Moves the entry's row to the top after the entry was used; false when the
// entry has no row.
bool MoveEntryRowToTop(Entry* entry);

// LVN_GETDISPINFOW: the text of the requested column.
void HandleListDisplayInfo(NMLVDISPINFOW* info);

// The entry a row of the list stands for; null when there is no such row.
Entry* RowEntry(HWND list, int row);

// The entry of the only selected row; null when none or several rows are
// selected or the row carries no entry.
Entry* SingleSelectedEntry();

// InsertNewEntryRow and MoveEntryRowToTop, when called on another thread
// (a ruby dialog's), hand themselves to the list's thread with these messages,
// sent to the list's parent window; its window procedure passes them on to
// HandleEntryListMessage, which answers true when it handled the message.
enum : UINT { MsgInsertNewEntryRow = WM_APP + 1, MsgMoveEntryRowToTop = WM_APP + 2 };
bool HandleEntryListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
