// Placement of the list's check marks and usage numbers inside a row.
#include "entrylist/check_mark_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckMarkLayout, TheMarkIsCentredInTheNarrowedCellAndClippedWhenItIsNarrow) {
    struct Case {
        int left, right;  // the cell, rows 0 to 20
        bool visible;
        PixelRect target;
        int sourceX;      // for colour state 1
    } const cases[] = {
        {100, 164, true, {124, 2, 140, 18}, 16},  // 64 wide: the whole mark, centred
        {100, 128, true, {106, 2, 122, 18}, 16},  // 28: exactly fits between the insets
        {100, 127, true, {106, 2, 121, 18}, 17},  // 27: one column lost on the left
        {100, 120, true, {106, 2, 114, 18}, 20},  // 20: clipped on both sides
        {100, 113, true, {106, 2, 107, 18}, 24},  // 13: one column of the mark
        {100, 112, false, {}, 0},                 // 12: nothing left
        {-60, 4, true, {-36, 2, -20, 18}, 16},    // scrolled left of the window
        {-61, 4, true, {-36, 2, -20, 18}, 16},    // odd sum: -36.5 rounds toward zero
    };
    for (const Case& c : cases) {
        CheckMarkBlit blit = PlaceCheckMark(PixelRect{c.left, 0, c.right, 20}, 1);
        EXPECT_EQ(blit.visible, c.visible) << c.left << ".." << c.right;
        if (!c.visible) continue;
        EXPECT_EQ(blit.target.left, c.target.left) << c.left << ".." << c.right;
        EXPECT_EQ(blit.target.right, c.target.right) << c.left << ".." << c.right;
        EXPECT_EQ(blit.target.top, c.target.top);
        EXPECT_EQ(blit.target.bottom, c.target.bottom);
        EXPECT_EQ(blit.sourceX, c.sourceX) << c.left << ".." << c.right;
        EXPECT_EQ(blit.sourceY, 0);
    }
}

TEST(CheckMarkLayout, ALowRowClipsTheMarkAndEachStateHasItsCell) {
    CheckMarkBlit blit = PlaceCheckMark(PixelRect{0, 10, 64, 22}, 2);  // 12 rows high
    ASSERT_TRUE(blit.visible);
    EXPECT_EQ(blit.target.top, 10);
    EXPECT_EQ(blit.target.bottom, 22);
    EXPECT_EQ(blit.sourceY, 2);
    EXPECT_EQ(blit.sourceX, 32);
    EXPECT_EQ(PlaceCheckMark(PixelRect{0, 0, 64, 16}, 0).sourceX, 0);
    EXPECT_FALSE(PlaceCheckMark(PixelRect{0, 5, 64, 5}, 0).visible);
}

TEST(CheckMarkLayout, UsageNumberInsetAndColumnsFollowTheRowsOrigin) {
    PixelRect r = UsageNumberRect(PixelRect{0, 3, 80, 20});
    EXPECT_EQ(r.left, 6);
    EXPECT_EQ(r.right, 76);
    EXPECT_EQ(r.top, 3);
    EXPECT_FALSE(UsageNumberRect(PixelRect{0, 3, 11, 20}).Empty());  // one pixel left
    EXPECT_TRUE(UsageNumberRect(PixelRect{0, 3, 10, 20}).Empty());

    PixelRect cell = RowCell(336, 400, PixelRect{-50, 40, 414, 57});
    EXPECT_EQ(cell.left, 286);
    EXPECT_EQ(cell.right, 350);
    EXPECT_EQ(cell.top, 40);
    EXPECT_EQ(cell.bottom, 57);
}

TEST(CheckMarkLayout, At144DpiEveryFigureIsHalfAsLargeAgain) {
    CheckMarkMetrics m = CheckMarkMetricsForDpi(144);
    EXPECT_EQ(m.cell, 24);
    EXPECT_EQ(m.markInset, 9);
    EXPECT_EQ(m.numberInsetLeft, 9);
    EXPECT_EQ(m.numberInsetRight, 6);
    EXPECT_EQ(m.BitmapWidth(), 96);
    EXPECT_EQ(m.MaskX(), 72);
    const CheckMarkMetrics at96 = CheckMarkMetricsForDpi(96);
    EXPECT_EQ(at96.cell, 16);
    EXPECT_EQ(at96.markInset, 6);

    // A 96-pixel column (64 at 96 DPI) shows the whole 24-pixel mark, centred.
    CheckMarkBlit blit = PlaceCheckMark(PixelRect{150, 0, 246, 30}, 1, m);
    ASSERT_TRUE(blit.visible);
    EXPECT_EQ(blit.target.left, 186);
    EXPECT_EQ(blit.target.right, 210);
    EXPECT_EQ(blit.target.top, 3);
    EXPECT_EQ(blit.target.bottom, 27);
    EXPECT_EQ(blit.sourceX, 24);
    // 19 pixels: 18 go to the insets, one column of the mark is left.
    blit = PlaceCheckMark(PixelRect{0, 0, 19, 30}, 2, m);
    ASSERT_TRUE(blit.visible);
    EXPECT_EQ(blit.target.right - blit.target.left, 1);
    EXPECT_EQ(blit.sourceX, 48 + 11);
    EXPECT_FALSE(PlaceCheckMark(PixelRect{0, 0, 18, 30}, 0, m).visible);

    PixelRect r = UsageNumberRect(PixelRect{0, 3, 120, 30}, m);
    EXPECT_EQ(r.left, 9);
    EXPECT_EQ(r.right, 114);
}

}  // namespace
