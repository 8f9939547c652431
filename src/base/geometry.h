// Window-rectangle arithmetic of the dialogs' placement: keeping a window
// inside the desktop's work area and centring a dialog over a reference
// rectangle. Portable; the Windows side only supplies the rectangles.
#pragma once

struct ScreenRect {
    int left, top, right, bottom;
};

struct ScreenBox {
    int x, y, width, height;
};

// Shrinks the box to the work area's size where it is larger, then moves it
// inside the work area (left and top edges win when it cannot fit both ways).
// All comparisons are signed.
void ClampToWorkArea(int& x, int& y, int& width, int& height, const ScreenRect& workArea);

// The dialog's size kept, its centre moved onto the reference's centre (each
// halving a signed division that truncates toward zero), then clamped to the
// work area.
ScreenBox CentreOver(const ScreenRect& reference, const ScreenRect& dialog, const ScreenRect& workArea);
