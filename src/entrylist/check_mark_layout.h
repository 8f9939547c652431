// Where the list's own drawing puts things inside a row: the check mark in
// a flag column and the usage number in its column. Portable arithmetic; the
// window side supplies the rectangles and does the drawing.
#pragma once

struct PixelRect {
    int left, top, right, bottom;
    bool Empty() const { return right <= left || bottom <= top; }
};

// The check-mark bitmap: one 16 x 16 cell per colour state, then the mask.
constexpr int kCheckMarkCell = 16;
constexpr int kCheckMarkBitmapWidth = 4 * kCheckMarkCell;
constexpr int kCheckMarkMaskX = 3 * kCheckMarkCell;

// One blit of a check mark: the part of the 16 x 16 mark that shows in a
// cell, and where that part starts in the bitmap.
struct CheckMarkBlit {
    bool visible;
    PixelRect target;
    int sourceX, sourceY;
};

// The mark centred in the cell narrowed by 6 pixels on either side, clipped
// to that narrowed cell, taken from the cell of colour state 0, 1 or 2. A cell
// narrower than 13 pixels shows nothing; up to 27 pixels the mark is clipped
// on both sides.
CheckMarkBlit PlaceCheckMark(const PixelRect& cell, int colourState);

// The usage number's rectangle: the column narrowed by 6 pixels on the left
// and 4 on the right; empty when less than one pixel is left.
PixelRect UsageNumberRect(const PixelRect& column);

// A column of the row being painted: the header item's left and right moved
// by the horizontal origin of the row (the left edge of its bounds, which
// scrolling moves), over the row's height.
PixelRect RowCell(int headerLeft, int headerRight, const PixelRect& rowBounds);
