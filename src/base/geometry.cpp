#include "base/geometry.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {
// Sums are taken in 64 bits so that no rectangle, however odd, can overflow;
// the results are brought back into int range.
int ToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void ClampAxis(int& pos, int& size, int low, int high) {
    size = ToInt(std::min<int64_t>(size, int64_t{high} - low));
    pos = std::max(pos, low);
    pos = ToInt(std::min<int64_t>(pos, int64_t{high} - size));
}

int CentredPos(int dialogLow, int dialogHigh, int refLow, int refHigh) {
    // Integer division of int64_t truncates toward zero, as the halving must.
    return ToInt(dialogLow + (int64_t{refLow} + refHigh) / 2 - (int64_t{dialogLow} + dialogHigh) / 2);
}
}  // namespace

void ClampToWorkArea(int& x, int& y, int& width, int& height, const ScreenRect& workArea) {
    ClampAxis(x, width, workArea.left, workArea.right);
    ClampAxis(y, height, workArea.top, workArea.bottom);
}

ScreenBox CentreOver(const ScreenRect& reference, const ScreenRect& dialog, const ScreenRect& workArea) {
    ScreenBox box{CentredPos(dialog.left, dialog.right, reference.left, reference.right),
                  CentredPos(dialog.top, dialog.bottom, reference.top, reference.bottom),
                  ToInt(int64_t{dialog.right} - dialog.left), ToInt(int64_t{dialog.bottom} - dialog.top)};
    ClampToWorkArea(box.x, box.y, box.width, box.height, workArea);
    return box;
}
