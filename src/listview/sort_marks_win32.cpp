// The sort column's mark in the list's header: the header's own arrows, or an
// arrow bitmap beside the header text that gives way to what the column
// showed before once the mark moves on.
#include "listview/list_sorter_win32.h"

#include "base/dpi_win32.h"

namespace {

// The shell's own arrow bitmaps, ascending then descending.
constexpr int kShellArrowUp = 133;

// The drawn arrows' size at 96 DPI.
constexpr int kArrowWidth = 16;
constexpr int kArrowHeight = 15;

// Resets item first, so callers may pass it uninitialised; on false they skip writing it back.
bool GetHeaderItem(HWND header, int column, UINT mask, HDITEMW& item) {
    item = HDITEMW{};
    item.mask = mask;
    return SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item)) != 0;
}

// The mask left by GetHeaderItem also decides what is written, so a caller changes only the fields
// it has read.
void SetHeaderItem(HWND header, int column, HDITEMW item) {
    SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
}

// Both images from the shell, or none.
bool LoadShellArrows(HBITMAP (&bitmaps)[2]) {
    // Takes the library if the process already has it and loads it otherwise; only a reference
    // taken here is released below. The images are copies that outlive it.
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    HMODULE loaded = shell ? nullptr : LoadLibraryW(L"shell32.dll");
    if (loaded) shell = loaded;
    bool both = shell != nullptr;
    // Stops at the first failure, which can leave bitmaps[0] filled; the caller has to delete it.
    for (int i = 0; both && i < 2; ++i) {
        bitmaps[i] = static_cast<HBITMAP>(
            LoadImageW(shell, MAKEINTRESOURCEW(kShellArrowUp + i), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
        both = bitmaps[i] != nullptr;
    }
    if (loaded) FreeLibrary(loaded);
    return both;
}

// A 16 x 15 arrow (at 96 DPI) in the button shadow colour on the button face.
HBITMAP DrawArrow(bool down, int dpi) {
    // Sizes and corner points share this scaling, so the arrow keeps its proportions: at 192 DPI
    // the 16 x 15 image becomes 32 x 30.
    auto scaled = [dpi](int pixels) { return ScaleForDpi(pixels, dpi); };
    HDC screen = GetDC(nullptr);
    // Made from the screen's context, because a new memory context holds a monochrome bitmap and
    // would give one without colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, scaled(kArrowWidth), scaled(kArrowHeight));
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!bitmap || !memory) {
        if (bitmap) DeleteObject(bitmap);
        if (memory) DeleteDC(memory);
        return nullptr;
    }
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    RECT all{0, 0, scaled(kArrowWidth), scaled(kArrowHeight)};
    FillRect(memory, &all, GetSysColorBrush(COLOR_BTNFACE));
    HPEN pen = CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(memory, pen);
    HGDIOBJ oldBrush = SelectObject(memory, GetSysColorBrush(COLOR_BTNSHADOW));
    // y grows downwards, so the upward arrow has its tip at y 4 and its base at y 9.
    const POINT up[3] = {{scaled(7), scaled(4)}, {scaled(2), scaled(9)}, {scaled(12), scaled(9)}};
    const POINT downward[3] = {{scaled(2), scaled(4)}, {scaled(7), scaled(9)}, {scaled(12), scaled(4)}};
    Polygon(memory, down ? downward : up, 3);
    // The pen can't be deleted while selected, and the bitmap must leave this context before the
    // header can draw it. The system colour brushes are not ours to delete.
    SelectObject(memory, oldBrush);
    SelectObject(memory, oldPen);
    SelectObject(memory, oldBitmap);
    DeleteObject(pen);
    DeleteDC(memory);
    return bitmap;
}

}  // namespace

// Nulling each handle makes repeated calls harmless and tells MarkWithBitmaps to build the arrows
// anew.
void ListViewSorter::DeleteMarkBitmaps() {
    for (HBITMAP& bitmap : markBitmaps_) {
        if (bitmap) DeleteObject(bitmap);
        bitmap = nullptr;
    }
}

void ListViewSorter::BuildMarkBitmaps() {
    DeleteMarkBitmaps();
    if ((options_ & OptionShellImages) && LoadShellArrows(markBitmaps_)) return;
    // Frees a lone first image when the shell gave only one, before the drawn pair takes both
    // places.
    DeleteMarkBitmaps();
    int dpi = WindowDpi(list_);
    markBitmaps_[0] = DrawArrow(false, dpi);
    markBitmaps_[1] = DrawArrow(true, dpi);
}

// Changes only the two arrow bits of the format that was read, so text alignment and other flags
// survive. When previous equals column, the second step alone turns the arrow round.
void ListViewSorter::MarkWithFlags(HWND header, int previous, int column, bool descending) {
    HDITEMW item;
    if (previous != column && previous >= 0 && GetHeaderItem(header, previous, HDI_FORMAT, item)) {
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        SetHeaderItem(header, previous, item);
    }
    if (column >= 0 && GetHeaderItem(header, column, HDI_FORMAT, item)) {
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        item.fmt |= descending ? HDF_SORTDOWN : HDF_SORTUP;
        SetHeaderItem(header, column, item);
    }
}

void ListViewSorter::MarkWithBitmaps(HWND header, int previous, int column, bool descending) {
    if (!markBitmaps_[0] || !markBitmaps_[1]) BuildMarkBitmaps();
    // There is one saved format and bitmap, so the old column must get them back before the new
    // column's are stored below.
    if (previous != column && previous >= 0) {
        HDITEMW item{};
        item.mask = HDI_FORMAT | HDI_BITMAP;
        item.fmt = savedHeaderFormat_;
        item.hbm = savedHeaderBitmap_;
        SetHeaderItem(header, previous, item);
    }
    HDITEMW item;
    // With column -1 the old mark has already been removed and no new one is set.
    if (column < 0 || !GetHeaderItem(header, column, HDI_FORMAT | HDI_BITMAP, item)) return;
    // Marking the marked column again keeps what it showed before the first mark.
    if (previous != column) {
        savedHeaderFormat_ = item.fmt;
        savedHeaderBitmap_ = item.hbm;
    }
    // The image-list flag gives way to the bitmap flag; the saved format still has it and brings
    // it back when the mark moves on.
    item.fmt = (item.fmt & ~HDF_IMAGE) | HDF_BITMAP | HDF_BITMAP_ON_RIGHT;
    item.hbm = markBitmaps_[descending ? 1 : 0];
    SetHeaderItem(header, column, item);
}

// Without a list or a header nothing is drawn, though ListSorter has already stored the new sort
// column.
void ListViewSorter::MoveSortMark(int previous, int column, bool descending) {
    HWND header = list_ ? reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0)) : nullptr;
    if (!header) return;
    if (useHeaderSortFlags_)
        MarkWithFlags(header, previous, column, descending);
    else
        MarkWithBitmaps(header, previous, column, descending);
}
