// The DPI the program scales its pixel figures by. Per-monitor aware as the
// manifest declares, a window's DPI is that of the monitor it is on; where
// the system lacks the per-window call (before Windows 10), every window has
// the system's DPI.
#pragma once

#include <windows.h>

#include "base/dpi_scale.h"

// The window's DPI; the system's for a null window.
int WindowDpi(HWND window);

// The system's DPI: the primary monitor's at log-on, which the notification
// area and windows not yet created go by.
int SystemDpi();

// The font list controls show their items in (the icon title font) as it is
// at dpi; false when the system does not say.
bool IconTitleFontForDpi(int dpi, LOGFONTW& font);

// pixels (given at 96 DPI) for the window.
inline int ScaleForWindow(int pixels, HWND window) { return ScaleForDpi(pixels, WindowDpi(window)); }
