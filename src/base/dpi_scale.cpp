/*
 * Converts pixel sizes between DPIs through one rounding multiply-and-divide.
 */
#include "base/dpi_scale.h"

#include <cstdint>

namespace {

int ValidDpi(int dpi) { return dpi > 0 ? dpi : BaseDpi; }

int MulDivRounded(int value, int numerator, int denominator) {
    int64_t product = int64_t{value} * numerator;
    int64_t half = denominator / 2;
    // Halves are added to the magnitude, so both signs round alike: 5 at 144 DPI is (720 + 48) /
    // 96 = 8, and -5 gives -8.
    int64_t q = product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    return q > INT32_MAX ? INT32_MAX : q < INT32_MIN ? INT32_MIN : static_cast<int>(q);
}

}  // namespace

int ScaleForDpi(int pixels, int dpi) { return MulDivRounded(pixels, ValidDpi(dpi), BaseDpi); }

int UnscaleForDpi(int pixels, int dpi) { return MulDivRounded(pixels, BaseDpi, ValidDpi(dpi)); }

int RescaleDpi(int pixels, int fromDpi, int toDpi) { return MulDivRounded(pixels, ValidDpi(toDpi), ValidDpi(fromDpi)); }
