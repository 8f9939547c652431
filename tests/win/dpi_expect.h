// What the windows measure at the DPI the test program runs at. The test
// script runs the Dpi* suites once more with the display set to 150 %
// (YOMIX_TEST_DPI=144); at 96 and 144 DPI the figures are written out, at
// any other scale they are worked out.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/dpi_scale.h"

namespace dpitest {

struct FreshStart {
    int windowWidth, windowHeight;
    int columns[5];
};

inline FreshStart FreshStartAt(int dpi) {
    if (dpi == 96) return {600, 400, {80, 128, 128, 64, 64}};
    if (dpi == 144) return {900, 600, {120, 192, 192, 96, 96}};
    FreshStart f{ScaleForDpi(600, dpi), ScaleForDpi(400, dpi), {}};
    const int base[5] = {80, 128, 128, 64, 64};
    for (int i = 0; i < 5; ++i) f.columns[i] = ScaleForDpi(base[i], dpi);
    return f;
}

// The DPI the script asked for, when it asked; 0 otherwise.
inline int RequestedDpi() {
    const char* text = std::getenv("YOMIX_TEST_DPI");
    return text ? std::atoi(text) : 0;
}

// A run meant for a scale must have got it, or it proves nothing.
inline void ExpectRequestedDpi(int dpi) {
    if (int wanted = RequestedDpi()) {
        EXPECT_EQ(dpi, wanted) << "the prefix's LogPixels did not take effect";
    }
}

}  // namespace dpitest
