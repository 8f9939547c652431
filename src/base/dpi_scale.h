// Pixel figures of the program are given for 96 DPI (100 %) and scaled to the
// DPI of the window they are for. Portable arithmetic; dpi_win32.h finds a
// window's DPI.
#pragma once

enum : int { BaseDpi = 96 };

// pixels * dpi / 96, rounded to the nearest pixel (halves away from zero),
// as the platform's MulDiv rounds. A DPI of 0 or below counts as 96.
int ScaleForDpi(int pixels, int dpi);

// The other way: a size measured at dpi, given at 96 DPI.
int UnscaleForDpi(int pixels, int dpi);

// A size measured at one DPI, measured at another.
int RescaleDpi(int pixels, int fromDpi, int toDpi);
