// The titles of the open windows, offered by the text editor page's title
// field when its list drops down.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Entries for the visible top-level windows with a title, in the system's
// window order, except the two windows given (the main window and the
// settings sheet): each title read through the wide API, converted to
// Shift-JIS, cut for the match choice matchIndex and listed once however its
// letter case differs.
std::vector<std::string> OpenWindowTitles(int matchIndex, HWND skip1, HWND skip2);
