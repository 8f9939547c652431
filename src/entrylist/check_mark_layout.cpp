/*
 * Works out where a check mark and a usage number fall inside a list row. RowCell gives a column's
 * cell in the row's coordinates, which PlaceCheckMark or UsageNumberRect can then narrow and, for
 * the mark, match to a part of the bitmap. Rectangles and metrics must belong to the same DPI;
 * nothing is kept between calls.
 */
#include "entrylist/check_mark_layout.h"

#include <algorithm>

#include "base/dpi_scale.h"

CheckMarkMetrics CheckMarkMetricsForDpi(int dpi) {
    const CheckMarkMetrics base;
    CheckMarkMetrics m;
    m.cell = ScaleForDpi(base.cell, dpi);
    m.markInset = ScaleForDpi(base.markInset, dpi);
    m.numberInsetLeft = ScaleForDpi(base.numberInsetLeft, dpi);
    m.numberInsetRight = ScaleForDpi(base.numberInsetRight, dpi);
    return m;
}

CheckMarkBlit PlaceCheckMark(const PixelRect& cell, int colourState, const CheckMarkMetrics& m) {
    CheckMarkBlit blit{false, {0, 0, 0, 0}, 0, 0};
    PixelRect narrowed{cell.left + m.markInset, cell.top, cell.right - m.markInset, cell.bottom};
    if (narrowed.Empty()) return blit;
    // C++ division truncates toward zero, as the placement wants also for
    // cells scrolled to negative coordinates.
    int x = (narrowed.left + narrowed.right - m.cell) / 2;
    int y = (narrowed.top + narrowed.bottom - m.cell) / 2;
    PixelRect square{x, y, x + m.cell, y + m.cell};
    PixelRect shown{std::max(square.left, narrowed.left), std::max(square.top, narrowed.top),
                    std::min(square.right, narrowed.right), std::min(square.bottom, narrowed.bottom)};
    if (shown.Empty()) return blit;
    blit.visible = true;
    blit.target = shown;
    // At 96 DPI a cell from 0 to 20 narrows to 6..14 and the square spans 2..18, so four pixels
    // are cut on the left. Colour state 1 then starts at 16 + 4 = 20. The state is not checked
    // here: 3 would read the mask.
    blit.sourceX = m.cell * colourState + (shown.left - square.left);
    blit.sourceY = shown.top - square.top;
    return blit;
}

PixelRect UsageNumberRect(const PixelRect& column, const CheckMarkMetrics& m) {
    PixelRect r{column.left + m.numberInsetLeft, column.top, column.right - m.numberInsetRight, column.bottom};
    // With the default insets a column 10 pixels wide leaves nothing, one of 11 leaves a single
    // pixel.
    if (r.right - r.left < 1) return PixelRect{0, 0, 0, 0};
    return r;
}

PixelRect RowCell(int headerLeft, int headerRight, const PixelRect& rowBounds) {
    return PixelRect{headerLeft + rowBounds.left, rowBounds.top, headerRight + rowBounds.left, rowBounds.bottom};
}
