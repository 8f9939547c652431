/*
 * Checks the arithmetic that places windows on a screen. ClampToWorkArea changes a position and
 * size in place until the box lies inside a work area, while CentreOver returns a box centred on
 * an owner and then pulled inside the area by the same limits. Boxes are given as x, y, width and
 * height, but areas, owners and dialogs as left, top, right and bottom edges, so the two kinds of
 * braces must not be mixed up when cases are added.
 */
#include "base/geometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The box before and after the call. Both hold a position and a size, not edges.
struct ClampCase {
    const char* name;
    ScreenBox in;
    ScreenBox out;
};

// Work area of a 1920 x 1080 screen whose task bar takes 40 pixels at the left.
constexpr ScreenRect kArea{40, 0, 1920, 1040};

// kArea is 1880 wide and 1040 high. A box that fits is only moved: x 1700 with width 600 would end
// at 2300, so x becomes 1920 - 600 = 1320. A box that is too large is cut first and then placed,
// so width 2500 at x 3000 becomes 1880 at x 40.
TEST(ClampToWorkArea, KeepsSizeMovesInsideShrinksWhenTooLarge) {
    const ClampCase cases[] = {
        {"inside untouched", {100, 100, 600, 400}, {100, 100, 600, 400}},
        {"exactly the work area", {40, 0, 1880, 1040}, {40, 0, 1880, 1040}},
        {"off the left edge", {-200, 100, 600, 400}, {40, 100, 600, 400}},
        {"partly off the right", {1700, 100, 600, 400}, {1320, 100, 600, 400}},
        {"partly off the bottom", {100, 900, 600, 400}, {100, 640, 600, 400}},
        {"wholly off to the lower right", {5000, 3000, 600, 400}, {1320, 640, 600, 400}},
        {"wholly off to the upper left", {-5000, -3000, 600, 400}, {40, 0, 600, 400}},
        {"wider and taller than the area", {-10, -10, 2500, 1500}, {40, 0, 1880, 1040}},
        {"too wide but placed far right", {3000, 10, 2500, 300}, {40, 10, 1880, 300}},
    };
    for (const ClampCase& c : cases) {
        // A copy, because the call writes its results back into the arguments.
        ScreenBox b = c.in;
        ClampToWorkArea(b.x, b.y, b.width, b.height, kArea);
        EXPECT_EQ(b.x, c.out.x) << c.name;
        EXPECT_EQ(b.y, c.out.y) << c.name;
        EXPECT_EQ(b.width, c.out.width) << c.name;
        EXPECT_EQ(b.height, c.out.height) << c.name;
    }
}

// Coordinates may be negative and the right edge may be 0: 100 + 300 lies beyond it, so x becomes
// 0 - 300 = -300, and y rises from -500 to the top edge at -200.
TEST(ClampToWorkArea, WorkAreaOnASecondaryScreenLeftOfThePrimary) {
    const ScreenRect left{-1280, -200, 0, 824};
    int x = 100, y = -500, w = 300, h = 200;
    ClampToWorkArea(x, y, w, h, left);
    EXPECT_EQ(x, -300);
    EXPECT_EQ(y, -200);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
}

TEST(ClampToWorkArea, ExtremeValuesDoNotOverflow) {
    // x + w does not fit in an int here, so the far edge cannot be worked out by a plain int
    // addition.
    int x = INT_MAX, y = INT_MIN, w = INT_MAX, h = INT_MAX;
    ClampToWorkArea(x, y, w, h, kArea);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 1880);
    EXPECT_EQ(h, 1040);
}

// The owner's middle is (700, 400). Taking off half the dialog's size, 150 and 50, gives (550,
// 350).
TEST(CentreOver, CentresOnAVisibleOwner) {
    // Owner 400..1000 x 200..600, dialog 300 x 100 somewhere else.
    ScreenBox b = CentreOver({400, 200, 1000, 600}, {0, 0, 300, 100}, kArea);
    EXPECT_EQ(b.x, 550);
    EXPECT_EQ(b.y, 350);
    EXPECT_EQ(b.width, 300);
    EXPECT_EQ(b.height, 100);
}

TEST(CentreOver, HiddenOwnerMeansTheWorkAreaIsTheReference) {
    // Passing the work area as the owner stands for a hidden owner. The dialog's own position
    // plays no part, only its size of 300 x 200.
    ScreenBox b = CentreOver(kArea, {10, 10, 310, 210}, kArea);
    EXPECT_EQ(b.x, 40 + (1880 - 300) / 2);
    EXPECT_EQ(b.y, (1040 - 200) / 2);
}

// The owner's middle is (2500, 1500), which would put the dialog at (2300, 1350). Clamping then
// brings it to (1520, 740) with its size unchanged.
TEST(CentreOver, OwnerLargerThanTheScreenIsCentredThenPulledInside) {
    // An editor window hanging far over the right and bottom edges.
    ScreenBox b = CentreOver({1000, 500, 4000, 2500}, {0, 0, 400, 300}, kArea);
    EXPECT_EQ(b.x, 1920 - 400);
    EXPECT_EQ(b.y, 1040 - 300);
    EXPECT_EQ(b.width, 400);
    EXPECT_EQ(b.height, 300);
}

TEST(CentreOver, HalvingTruncatesTowardZero) {
    // Large enough that clamping changes nothing, so the raw result of the halving stays visible.
    const ScreenRect wide{-100000, -100000, 100000, 100000};
    // (-3 + 0) / 2 is -1, not -2; (0 + 1) / 2 is 0.
    ScreenBox b = CentreOver({-3, -3, 0, 0}, {0, 0, 1, 1}, wide);
    EXPECT_EQ(b.x, -1);
    EXPECT_EQ(b.y, -1);
    // Odd sums on the dialog side: (5 + 10) / 2 = 7 and (-7 + -2) / 2 = -4.
    b = CentreOver({0, 0, 0, 0}, {5, -7, 10, -2}, wide);
    // The position is the dialog's edge plus the owner's middle minus the dialog's middle, which
    // gives -2 here and -3 for y. Rounding down would make the second middle -5 and y -2.
    EXPECT_EQ(b.x, 5 + 0 - 7);
    EXPECT_EQ(b.y, -7 + 0 - (-4));
}

}  // namespace
