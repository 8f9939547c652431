// The main window's list commands of the "編集(&E)" and "表示(&V)" menus that
// work on many rows: delete and its undo, show all, filter and refresh; the
// context menu; and the enabled state of the undo, change and delete items.
#pragma once

#include <windows.h>

#include "entrylist/list_undo.h"

// The list's last delete or change, which Ctrl+Z takes back; for the run.
extern ListUndo g_listUndo;

// Command 40006: asks the owner's user whether to delete the selected rows'
// entries and, on OK, deletes them from the list and the store. Nothing
// happens, without a question, when no row is selected.
void DeleteSelectedEntries(HWND owner);

// Command 40030 (Ctrl+Z): takes back the last delete (the entries come back
// at their places in usage order, selected) or the last change of an entry.
// Nothing happens when there is nothing to take back.
void UndoLastListEdit(HWND mainWindow);

// Command 40007: back to every entry, "全て表示(&A)" checked. Nothing happens
// when every entry is shown already.
void ShowAllEntries(HWND mainWindow);

// Command 40008: the filter dialog; after OK the list shows the filtered
// view, rebuilt even when it was on already, "フィルタ(&F)..." checked.
void FilterEntries(HWND mainWindow);

// Command 40009: rebuilds every row from the store.
void RefreshEntries(HWND mainWindow);

// NM_RCLICK on the list: the "編集(&E)" menu at the mouse pointer.
void ShowEditContextMenu(HWND mainWindow);

// WM_INITMENUPOPUP and the context menu: when menu is the "編集(&E)" menu
// (index 1 of the window's menu bar), change is enabled only for exactly one
// selected row, delete for at least one, add always, and undo while there is
// a step to take back, named by what it takes back.
void UpdateEditMenu(HWND window, HMENU menu, int index);
