// Keeps the text of an edit control, or of a combo box's edit field, within
// maxBytes Shift-JIS bytes while the user types or pastes. Called from the
// controls' change notifications; the change it makes itself reaches it again
// on the same thread and is let through untouched.
#pragma once

#include <windows.h>

#include <cstddef>

void LimitText(HWND control, size_t maxBytes);
