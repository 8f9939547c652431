#include "entrylist/check_mark_layout.h"

#include <algorithm>

namespace {

constexpr int kMarkInset = 6;
constexpr int kNumberInsetLeft = 6;
constexpr int kNumberInsetRight = 4;

}  // namespace

CheckMarkBlit PlaceCheckMark(const PixelRect& cell, int colourState) {
    CheckMarkBlit blit{false, {0, 0, 0, 0}, 0, 0};
    PixelRect narrowed{cell.left + kMarkInset, cell.top, cell.right - kMarkInset, cell.bottom};
    if (narrowed.Empty()) return blit;
    // C++ division truncates toward zero, as the placement wants also for
    // cells scrolled to negative coordinates.
    int x = (narrowed.left + narrowed.right - kCheckMarkCell) / 2;
    int y = (narrowed.top + narrowed.bottom - kCheckMarkCell) / 2;
    PixelRect square{x, y, x + kCheckMarkCell, y + kCheckMarkCell};
    PixelRect shown{std::max(square.left, narrowed.left), std::max(square.top, narrowed.top),
                    std::min(square.right, narrowed.right), std::min(square.bottom, narrowed.bottom)};
    if (shown.Empty()) return blit;
    blit.visible = true;
    blit.target = shown;
    blit.sourceX = kCheckMarkCell * colourState + (shown.left - square.left);
    blit.sourceY = shown.top - square.top;
    return blit;
}

PixelRect UsageNumberRect(const PixelRect& column) {
    PixelRect r{column.left + kNumberInsetLeft, column.top, column.right - kNumberInsetRight, column.bottom};
    if (r.right - r.left < 1) return PixelRect{0, 0, 0, 0};
    return r;
}

PixelRect RowCell(int headerLeft, int headerRight, const PixelRect& rowBounds) {
    return PixelRect{headerLeft + rowBounds.left, rowBounds.top, headerRight + rowBounds.left, rowBounds.bottom};
}
