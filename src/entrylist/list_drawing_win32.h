// The entry list's own drawing of three columns: the usage number right-
// aligned in "使用順" and a check mark instead of text in "直接出力" and
// "毎回入力", in the row's colours (normal, selected with the focus, selected
// without it). The check mark is the system's menu check glyph, rendered once
// per colour scheme into one bitmap and put on a row with one XOR blit.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "entrylist/check_mark_layout.h"

// NM_CUSTOMDRAW from the entry list: the value the list's parent returns.
LRESULT HandleListCustomDraw(NMLVCUSTOMDRAW* draw);

// A row's colours: 0 not selected, 1 selected while the list has the
// keyboard focus, 2 selected without it.
int RowColourState(bool selected, bool listHasFocus);

// Builds the check-mark bitmap compatible with dc, 64 x 16 at 96 DPI (four
// cells of the metrics' size): cells 0 to 2 hold the mark in the colour
// background XOR text of states 0 to 2 on black, cell 3 the white mark on
// black. Null when the bitmap cannot be made.
HBITMAP BuildCheckMarkBitmap(HDC dc, const CheckMarkMetrics& metrics = {});

// The bitmap the list draws with; null until the first flagged row shows,
// and again after the list's DPI changed until the next flagged row shows.
HBITMAP CheckMarkBitmap();

// WM_SYSCOLORCHANGE in the main window: the list refreshes its colours, the
// bitmap (when it exists) is built again in the new colours, and the list's
// background becomes the new window colour.
void OnListColoursChanged(HWND mainWindow, HWND list);

// At exit.
void DeleteCheckMarkBitmap();
