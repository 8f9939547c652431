// Where the list's own drawing puts things inside a row: the check mark in
// a flag column and the usage number in its column. Portable arithmetic; the
// window side supplies the rectangles and does the drawing.
#pragma once

struct PixelRect {
    int left, top, right, bottom;
    bool Empty() const { return right <= left || bottom <= top; }
};

// The figures of the drawing at one DPI: at 96 DPI a 16 x 16 mark, kept 6
// pixels from either side of its column, and the number kept 6 pixels from
// the left and 4 from the right of its column.
struct CheckMarkMetrics {
    int cell = 16;  // side of the mark's square, and of each bitmap cell
    int markInset = 6;
    int numberInsetLeft = 6;
    int numberInsetRight = 4;
    // The bitmap: one cell per colour state, then the mask.
    int BitmapWidth() const { return 4 * cell; }
    int MaskX() const { return 3 * cell; }
};

// The 96-DPI figures scaled to dpi.
CheckMarkMetrics CheckMarkMetricsForDpi(int dpi);

// One blit of a check mark: the part of the mark that shows in a cell, and
// where that part starts in the bitmap.
struct CheckMarkBlit {
    bool visible;
    PixelRect target;
    int sourceX, sourceY;
};

// The mark centred in the cell narrowed by the mark inset on either side,
// clipped to that narrowed cell, taken from the cell of colour state 0, 1 or
// 2. At 96 DPI a cell narrower than 13 pixels shows nothing; up to 27 pixels
// the mark is clipped on both sides.
CheckMarkBlit PlaceCheckMark(const PixelRect& cell, int colourState, const CheckMarkMetrics& m = {});

// The usage number's rectangle: the column narrowed by the number's insets;
// empty when less than one pixel is left.
PixelRect UsageNumberRect(const PixelRect& column, const CheckMarkMetrics& m = {});

// A column of the row being painted: the header item's left and right moved
// by the horizontal origin of the row (the left edge of its bounds, which
// scrolling moves), over the row's height.
PixelRect RowCell(int headerLeft, int headerRight, const PixelRect& rowBounds);
