/*
 * Checks pixel conversion between 96 DPI and other resolutions, forwards, backwards and directly
 * from one to another.
 */
#include "base/dpi_scale.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct ScaleCase {
    int pixels, dpi, scaled;
};

TEST(DpiScale, ScalesFrom96RoundingToTheNearestPixel) {
    const ScaleCase cases[] = {
        {80, 96, 80},    {128, 96, 128},  {600, 96, 600},                   // 100 %: unchanged
        {80, 144, 120},  {128, 144, 192}, {64, 144, 96},  {600, 144, 900},  // 150 %
        {15, 144, 23},   {7, 144, 11},    {-7, 144, -11},                   // halves away from zero
        {16, 120, 20},   {15, 120, 19},   {320, 192, 640},                  // 125 %, 200 %
        {100, 0, 100},   {100, -5, 100},                                    // no DPI: as at 96
        {INT_MAX, 192, INT_MAX}, {INT_MIN, 192, INT_MIN},                   // no overflow
    };
    // The products are rounded, not cut: 15 * 144 / 96 is 22.5 and gives 23, and -7 gives -10.5
    // and so -11. A result beyond the int range stops at its limit.
    for (const ScaleCase& c : cases) EXPECT_EQ(ScaleForDpi(c.pixels, c.dpi), c.scaled) << c.pixels << " @" << c.dpi;
}

TEST(DpiScale, UnscaleAndRescaleGiveBackWhatScalingMade) {
    // No value here is below 96. Scaling down would map several pixel counts to one, and the way
    // back could not tell them apart. At 120, 1 becomes 1.25, stored as 1, and returns as 0.8,
    // rounded to 1.
    for (int dpi : {96, 120, 144, 168, 192, 288}) {
        for (int pixels : {0, 1, 16, 80, 320, 600, 1919}) {
            EXPECT_EQ(UnscaleForDpi(ScaleForDpi(pixels, dpi), dpi), pixels) << pixels << " @" << dpi;
            EXPECT_EQ(RescaleDpi(ScaleForDpi(pixels, 96), 96, dpi), ScaleForDpi(pixels, dpi));
        }
    }
    EXPECT_EQ(UnscaleForDpi(900, 144), 600);
    EXPECT_EQ(UnscaleForDpi(901, 144), 601);  // 600.67
    EXPECT_EQ(RescaleDpi(900, 144, 192), 1200);
    EXPECT_EQ(RescaleDpi(1200, 192, 144), 900);
}

}  // namespace
