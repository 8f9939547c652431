// The common file dialogs through which the user picks a data file.
#pragma once

#include <windows.h>

#include <cstddef>

// Runs the save dialog (save true) or the open dialog owned by owner. buffer
// holds the initial path and, when the user picked a file, receives its path
// in Shift-JIS (at most size - 1 bytes and a NUL). title is Shift-JIS or null
// for the system's own. True when a file was picked and stored in buffer. A
// path that has no Shift-JIS form or does not fit the buffer is refused with
// a message, and buffer stays as it was.
bool ChooseDataFile(bool save, HWND owner, char* buffer, size_t size, const char* title);
