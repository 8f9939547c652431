// Window centring on the real desktop: the work area from the system and the
// dialog's owner window, around the arithmetic of app/geometry.h.
#pragma once

#include <windows.h>

// Keeps the rectangle inside the desktop's work area (SPI_GETWORKAREA).
// Leaves it as it is when the system does not report a work area.
void ClampToWorkAreaWin(int& x, int& y, int& width, int& height);

// Places the dialog over the centre of its owner when the owner is visible,
// else over the centre of the work area, and keeps it inside the work area.
void CentreOnOwner(HWND dialog);
