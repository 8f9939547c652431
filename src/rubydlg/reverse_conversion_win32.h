// Readings from the input method: the reverse conversion offered through the
// window's input context.
#pragma once

#include <windows.h>

#include "rubydlg/reading.h"

ReadingService ImeReadingService(HWND window);
