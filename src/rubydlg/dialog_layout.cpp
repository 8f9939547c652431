/*
 * Works out in plain integers, without window calls, how the ruby dialog and its controls are
 * sized. The caller first clamps a dragged rectangle, then passes the change in size that is left
 * to each control in the table.
 */
#include "rubydlg/dialog_layout.h"

#include "res/ruby_dialog_ids.h"

// Controls not listed here, such as IDC_RUBY_LABEL, keep their place and size.
const ControlLayout kRubyDialogLayout[] = {
    {IDC_RUBY_GROUP, GrowWidth | GrowHeight},
    {IDC_RUBY_KEY, GrowWidth},
    {IDC_RUBY_CUT_SPIN, MoveRight},
    {IDC_RUBY_REVERSE, MoveRight},
    {IDC_RUBY_TEXT, GrowWidth},
    {IDC_RUBY_CHOICE, GrowWidth},
    {IDC_RUBY_PREVIEW, GrowWidth | GrowHeight},
    {IDC_RUBY_BAR, MoveRight},
    {IDC_RUBY_DIRECT, MoveDown},
    {IDC_RUBY_EVERY_TIME, MoveDown},
    {1, MoveRight | MoveDown},  // OK
    {2, MoveRight | MoveDown},  // キャンセル
};
// Other files see the array without its bound, so they need this count.
const size_t kRubyDialogLayoutCount = sizeof kRubyDialogLayout / sizeof kRubyDialogLayout[0];

LayoutSize OpeningSize(LayoutSize remembered, LayoutSize minimum) {
    return LayoutSize{remembered.width < minimum.width ? minimum.width : remembered.width,
                      remembered.height < minimum.height ? minimum.height : remembered.height};
}

void KeepMinimumSize(LayoutRect& dragged, const LayoutRect& last, LayoutSize minimum) {
    if (dragged.Width() < minimum.width) {
        // With minimum width 300 and last.left 100, a drag to 100..350 becomes 100..400, while
        // 250..400 becomes 100..400.
        if (dragged.left == last.left) dragged.right = dragged.left + minimum.width;
        else dragged.left = dragged.right - minimum.width;
    }
    if (dragged.Height() < minimum.height) {
        if (dragged.top == last.top) dragged.bottom = dragged.top + minimum.height;
        else dragged.top = dragged.bottom - minimum.height;
    }
}

// dx and dy are negative when the dialog shrinks, which undoes an equal growth exactly.
LayoutRect ApplyLayoutChange(LayoutRect control, unsigned change, int dx, int dy) {
    if (change & MoveRight) {
        control.left += dx;
        control.right += dx;
    }
    if (change & MoveDown) {
        control.top += dy;
        control.bottom += dy;
    }
    if (change & GrowWidth) control.right += dx;
    if (change & GrowHeight) control.bottom += dy;
    return control;
}
