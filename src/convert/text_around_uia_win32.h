// The text around the selection through UI Automation's text pattern, for
// editors that are neither edit nor rich edit controls.
#pragma once

#include <windows.h>

#include "convert/text_around.h"

// Reads on a thread of its own and gives up after budgetMs, leaving the
// thread to end by itself; false when nothing could be read in time.
bool ReadTextAroundByAutomation(HWND target, DWORD budgetMs, TextAround& around);
