// Shows the wait cursor while a long operation runs: the mouse is captured by
// the given window, so the cursor stays the wait cursor wherever it moves,
// until the guard ends and gives back the previous cursor and the capture.
#pragma once

#include <windows.h>

class WaitCursor {
public:
    explicit WaitCursor(HWND window) {
        SetCapture(window);
        // IDC_WAIT is spelt as its number: without UNICODE the macro is the narrow form.
        previous_ = SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));
    }
    ~WaitCursor() {
        SetCursor(previous_);
        ReleaseCapture();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR previous_;
};
