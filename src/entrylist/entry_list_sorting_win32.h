// The entry list's sorting: the sorter attached before the columns exist, the
// columns' sort types and the initial sort after them, and a sort again after
// each refill.
#pragma once

#include <windows.h>

// Attaches g_listViewSorter to the list, so that the column insertions that
// follow already pass through it.
bool AttachEntryListSorter(HWND list);

// After the columns: "使用順" sorts as an integer, the other four as text;
// column 0 ascending is the initial sort, which is the usage order itself.
// An owner-data list's sorter sorts the entry list's own rows.
void StartEntryListSorting(HWND list);

// After a refill: sorts the rows again by the current sort column and
// direction of the sorter attached to the list (none: nothing happens).
void ResortEntryList(HWND list);
