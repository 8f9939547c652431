// The search box above the main window's entry list: the label "検索(&S):"
// and an edit whose text cuts the list down, as the user types, to the
// entries whose key or ruby string contains it (on top of the filter view).
// Enter, Down or Tab go on to the list; Escape empties the box.
#pragma once

#include <windows.h>

// Makes the label and the edit, children of the main window after the list,
// in the list's font.
void CreateSearchBox(HWND mainWindow, HWND list);

// WM_SIZE of the main window: the box across the top, the list below it.
void LayoutMainWindowChildren(HWND mainWindow, int width, int height);

// WM_COMMAND from the box; true when it was the box's.
bool HandleSearchBoxCommand(int id, int code, HWND control);

// Ctrl+F and Alt+S: the focus to the box, its text selected.
void FocusSearchBox(HWND mainWindow);

// Keys the box keeps for itself while it has the focus, so that the main
// window's accelerators (Delete, Enter, Ctrl+Z, Ctrl+A) leave them to it.
// The message loop asks before it translates the accelerators.
bool SearchBoxTakesKey(const MSG& msg);

// The list's font changed (another DPI): the box takes it too.
void SearchBoxFontChanged(HWND mainWindow, HFONT font);
