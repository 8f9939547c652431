#include "entrylist/list_drawing_win32.h"

#include <string>

#include "base/dpi_win32.h"
#include "base/app_state_win32.h"
#include "dict/entry_store.h"
#include "entrylist/check_mark_layout.h"
#include "entrylist/entry_list_win32.h"

namespace {

enum : int { ColumnUsage = 0, ColumnDirect = 3, ColumnEveryTime = 4 };

struct StateColours {
    int background;
    int text;
};
constexpr StateColours kStateColours[3] = {
    {COLOR_WINDOW, COLOR_WINDOWTEXT},
    {COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT},
    {COLOR_BTNFACE, COLOR_BTNTEXT},
};

HBITMAP g_checkMark = nullptr;
int g_checkMarkDpi = 0;  // the DPI g_checkMark was drawn for

// What a row's own drawing shows of its entry, read under the store's lock.
struct RowFigures {
    uint32_t usageOrder;
    int32_t flags;
};

RowFigures FiguresOf(const Entry& entry) {
    if (g_app.store) g_app.store->Lock();
    RowFigures figures{entry.usageOrder, entry.flags};
    if (g_app.store) g_app.store->Unlock();
    return figures;
}

// The row being painted, from its pre-paint to its post-paint (the list
// paints on its own thread only, one row after the other).
struct RowPaint {
    PixelRect bounds;
    int colourState;
    int dpi;  // the list's
    CheckMarkMetrics metrics;
};
RowPaint g_row{};

RECT ToRect(const PixelRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// The column's part of the row, wherever the list is scrolled.
PixelRect ColumnCell(HWND list, int column, const PixelRect& bounds) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT item{};
    if (!header || !SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item)))
        return PixelRect{0, 0, 0, 0};
    return RowCell(item.left, item.right, bounds);
}

void Fill(HDC dc, const PixelRect& r, int colourState) {
    if (r.Empty()) return;
    RECT rect = ToRect(r);
    FillRect(dc, &rect, GetSysColorBrush(kStateColours[colourState].background));
}

void DrawUsageNumber(HDC dc, const PixelRect& column, const RowFigures& entry, int colourState) {
    PixelRect r = UsageNumberRect(column, g_row.metrics);
    if (r.Empty()) return;
    COLORREF oldBack = SetBkColor(dc, GetSysColor(kStateColours[colourState].background));
    COLORREF oldText = SetTextColor(dc, GetSysColor(kStateColours[colourState].text));
    std::wstring number = std::to_wstring(entry.usageOrder);
    RECT rect = ToRect(r);
    DrawTextW(dc, number.c_str(), static_cast<int>(number.size()), &rect, DT_RIGHT | DT_END_ELLIPSIS);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

void DrawCheckMark(HDC dc, HDC memory, int colourState, const PixelRect& cell) {
    CheckMarkBlit blit = PlaceCheckMark(cell, colourState, g_row.metrics);
    if (!blit.visible) return;
    BitBlt(dc, blit.target.left, blit.target.top, blit.target.right - blit.target.left,
           blit.target.bottom - blit.target.top, memory, blit.sourceX, blit.sourceY, SRCINVERT);
}

void DrawCheckMarks(HDC dc, const RowFigures& entry, const PixelRect& direct, const PixelRect& everyTime,
                    int colourState) {
    if (!(entry.flags & (FlagDirect | FlagEveryTime))) return;
    // A list that moved to a monitor of another scale gets its mark drawn anew.
    if (g_checkMark && g_checkMarkDpi != g_row.dpi) DeleteCheckMarkBitmap();
    if (!g_checkMark) {
        g_checkMark = BuildCheckMarkBitmap(dc, g_row.metrics);
        g_checkMarkDpi = g_row.dpi;
    }
    if (!g_checkMark) return;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return;
    HGDIOBJ old = SelectObject(memory, g_checkMark);
    if (entry.flags & FlagDirect) DrawCheckMark(dc, memory, colourState, direct);
    if (entry.flags & FlagEveryTime) DrawCheckMark(dc, memory, colourState, everyTime);
    SelectObject(memory, old);
    DeleteDC(memory);
}

// The three columns of the row, painted in one go after the list has drawn
// the rest of it. The list draws the row's focus rectangle itself.
void DrawCustomColumns(HWND list, HDC dc, const RowFigures& entry) {
    const PixelRect& bounds = g_row.bounds;
    PixelRect usage = ColumnCell(list, ColumnUsage, bounds);
    PixelRect direct = ColumnCell(list, ColumnDirect, bounds);
    PixelRect everyTime = ColumnCell(list, ColumnEveryTime, bounds);
    Fill(dc, usage, g_row.colourState);
    Fill(dc, PixelRect{direct.left, bounds.top, everyTime.right, bounds.bottom}, g_row.colourState);
    DrawUsageNumber(dc, usage, entry, g_row.colourState);
    DrawCheckMarks(dc, entry, direct, everyTime, g_row.colourState);
}

LRESULT BeginRow(const NMLVCUSTOMDRAW& draw) {
    HWND list = draw.nmcd.hdr.hwndFrom;
    auto row = static_cast<WPARAM>(draw.nmcd.dwItemSpec);
    UINT state = static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_SELECTED | LVIS_FOCUSED));
    RECT bounds{};
    bounds.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds));
    g_row.bounds = PixelRect{bounds.left, bounds.top, bounds.right, bounds.bottom};
    g_row.colourState = RowColourState((state & LVIS_SELECTED) != 0, GetFocus() == list);
    g_row.dpi = WindowDpi(list);
    g_row.metrics = CheckMarkMetricsForDpi(g_row.dpi);
    return CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
}

}  // namespace

int RowColourState(bool selected, bool listHasFocus) {
    if (!selected) return 0;
    return listHasFocus ? 1 : 2;
}

LRESULT HandleListCustomDraw(NMLVCUSTOMDRAW* draw) {
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_ITEMPREPAINT: return BeginRow(*draw);
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        // The flag columns' texts serve sorting only; the marks replace them.
        // Column 0 is drawn by the list as well (it keeps its focus
        // rectangle in step that way) and painted over afterwards.
        if (draw->iSubItem == ColumnDirect || draw->iSubItem == ColumnEveryTime) return CDRF_SKIPDEFAULT;
        return CDRF_DODEFAULT;
    case CDDS_ITEMPOSTPAINT:
        // The list holds no item data: the row's entry comes from the rows.
        if (const Entry* entry = RowEntry(draw->nmcd.hdr.hwndFrom, static_cast<int>(draw->nmcd.dwItemSpec)))
            DrawCustomColumns(draw->nmcd.hdr.hwndFrom, draw->nmcd.hdc, FiguresOf(*entry));
        return CDRF_DODEFAULT;
    default: return CDRF_NOTIFYITEMDRAW;
    }
}

HBITMAP BuildCheckMarkBitmap(HDC dc, const CheckMarkMetrics& m) {
    const int side = m.cell;
    HBITMAP bitmap = CreateCompatibleBitmap(dc, m.BitmapWidth(), side);
    if (!bitmap) return nullptr;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) {
        DeleteObject(bitmap);
        return nullptr;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    // The glyph is drawn at the cell's size, so it stays sharp at any scale.
    RECT mask{m.MaskX(), 0, m.MaskX() + side, side};
    DrawFrameControl(memory, &mask, DFC_MENU, DFCS_MENUCHECK);  // black on white
    InvertRect(memory, &mask);
    for (int state = 0; state < 3; ++state) {
        RECT cell{side * state, 0, side * (state + 1), side};
        HBRUSH brush = CreateSolidBrush(GetSysColor(kStateColours[state].background) ^
                                        GetSysColor(kStateColours[state].text));
        FillRect(memory, &cell, brush);
        DeleteObject(brush);
        BitBlt(memory, cell.left, 0, side, side, memory, m.MaskX(), 0, SRCAND);
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    return bitmap;
}

HBITMAP CheckMarkBitmap() { return g_checkMark; }

void OnListColoursChanged(HWND mainWindow, HWND list) {
    // Child controls hear of the change only from their parent.
    if (list) SendMessageW(list, WM_SYSCOLORCHANGE, 0, 0);
    if (g_checkMark) {
        DeleteObject(g_checkMark);
        HDC dc = GetDC(mainWindow);
        g_checkMarkDpi = WindowDpi(list ? list : mainWindow);
        g_checkMark = BuildCheckMarkBitmap(dc, CheckMarkMetricsForDpi(g_checkMarkDpi));
        ReleaseDC(mainWindow, dc);
    }
    if (list) SendMessageW(list, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(GetSysColor(COLOR_WINDOW)));
}

void DeleteCheckMarkBitmap() {
    if (g_checkMark) DeleteObject(g_checkMark);
    g_checkMark = nullptr;
    g_checkMarkDpi = 0;
}
