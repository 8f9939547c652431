// The tables of open ruby dialogs and of the windows that own them, kept in
// the block shared with the hook library (the hook refuses a second request
// from an owner that already has a dialog open).
#pragma once

#include <windows.h>

// The dialog table: 1 when the dialog took a slot (0 when all 32 slots hold
// live windows) / 1 when its slot was found and freed. Safe to call from
// several threads at once.
int RegisterDialog(HWND dialog);
int UnregisterDialog(HWND dialog);

// Clears the first owner-table entry equal to the window; 1 when found.
int ClearOwnerEntry(HWND owner);

// Sends IDCANCEL to every dialog in the table and returns when each has
// handled it.
void CancelAllDialogs();
