/*
 * Checks the size arithmetic of a resizable dialog on plain integers, with no window involved. The
 * size it opens at, the limit on a dragged rectangle and the new place of a control are each
 * worked out from values passed in, and each test feeds a table of such values through one
 * function. Results are compared edge by edge, because a rectangle of the right size can still sit
 * in the wrong place.
 */
#include "rubydlg/dialog_layout.h"

#include <gtest/gtest.h>

namespace {

bool Same(const LayoutRect& a, const LayoutRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(DialogLayout, OpensAtLeastAtTheTemplateSize) {
    const LayoutSize minimum{400, 250};
    struct Case { LayoutSize remembered; int width; int height; };
    const Case cases[] = {
        {{0, 0}, 400, 250},      // first run
        {{600, 300}, 600, 300},  // enlarged last time
        {{300, 500}, 400, 500},  // each side on its own
        {{-5, 251}, 400, 251},
    };
    for (const Case& c : cases) {
        LayoutSize size = OpeningSize(c.remembered, minimum);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

TEST(DialogLayout, TheDraggedEdgeStopsAtTheMinimum) {
    const LayoutSize minimum{400, 250};
    const LayoutRect last{100, 100, 600, 400};
    struct Case { LayoutRect dragged; LayoutRect expected; };
    const Case cases[] = {
        {{100, 100, 450, 400}, {100, 100, 500, 400}},  // right edge dragged left
        {{350, 100, 600, 400}, {200, 100, 600, 400}},  // left edge dragged right
        {{100, 100, 600, 300}, {100, 100, 600, 350}},  // bottom edge dragged up
        {{100, 200, 600, 400}, {100, 150, 600, 400}},  // top edge dragged down
        {{350, 300, 600, 400}, {200, 150, 600, 400}},  // top-left corner
        {{100, 100, 700, 500}, {100, 100, 700, 500}},  // growing is free
        {{120, 100, 520, 350}, {120, 100, 520, 350}},  // exactly the minimum
    };
    for (const Case& c : cases) {
        LayoutRect r = c.dragged;
        KeepMinimumSize(r, last, minimum);
        EXPECT_TRUE(Same(r, c.expected)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(DialogLayout, FieldsStretchAndButtonsKeepTheirCorner) {
    const LayoutRect control{10, 20, 110, 40};
    struct Case { unsigned change; LayoutRect expected; };
    const Case cases[] = {
        {GrowWidth, {10, 20, 140, 40}},
        {GrowWidth | GrowHeight, {10, 20, 140, 55}},
        {MoveRight, {40, 20, 140, 40}},
        {MoveDown, {10, 35, 110, 55}},
        {MoveRight | MoveDown, {40, 35, 140, 55}},
        {0, {10, 20, 110, 40}},
    };
    // The dialog grew by 30 and 15. GrowWidth shifts the right edge alone, 110 to 140, while
    // MoveRight shifts left and right together, so the width stays 100.
    for (const Case& c : cases) EXPECT_TRUE(Same(ApplyLayoutChange(control, c.change, 30, 15), c.expected)) << c.change;
    // Shrinking back undoes growing.
    LayoutRect grown = ApplyLayoutChange(control, GrowWidth | MoveDown, 30, 15);
    EXPECT_TRUE(Same(ApplyLayoutChange(grown, GrowWidth | MoveDown, -30, -15), control));
}

}  // namespace
