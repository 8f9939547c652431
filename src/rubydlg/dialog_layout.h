// The ruby dialog's sizing: the template's size is the least it may be
// dragged to, and its fields stretch with it while labels stay put.
#pragma once

#include <cstddef>

struct LayoutRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct LayoutSize {
    int width = 0;
    int height = 0;
};

// The size a dialog opens with: the remembered one, but never below the
// template's own.
LayoutSize OpeningSize(LayoutSize remembered, LayoutSize minimum);

// Keeps the dragged rectangle at least minimum in size. Against last (the
// rectangle before the drag) it tells which edge moves: the one that is not
// where it was.
void KeepMinimumSize(LayoutRect& dragged, const LayoutRect& last, LayoutSize minimum);

enum LayoutChange : unsigned {
    GrowWidth = 1,
    GrowHeight = 2,
    MoveRight = 4,
    MoveDown = 8,
};

struct ControlLayout {
    int id;
    unsigned change;  // LayoutChange bits
};

// What each control of the dialog does when the dialog grows by dx, dy.
extern const ControlLayout kRubyDialogLayout[];
extern const size_t kRubyDialogLayoutCount;

// A control's rectangle (client coordinates) after the dialog grew by dx, dy.
LayoutRect ApplyLayoutChange(LayoutRect control, unsigned change, int dx, int dy);
