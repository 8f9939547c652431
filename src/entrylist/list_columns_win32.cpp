/*
 * Adds report columns to a list view, scaling widths given at 96 DPI to the list's own DPI before
 * each insert.
 */
#include "entrylist/list_columns_win32.h"

#include <commctrl.h>

#include "base/dpi_win32.h"

void InsertColumns(HWND list, const ListColumn* columns, size_t count) {
    const int dpi = WindowDpi(list);
    for (size_t i = 0; i < count; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = columns[i].format;
        column.cx = ScaleForDpi(columns[i].width, dpi);
        column.pszText = const_cast<wchar_t*>(columns[i].header);
        // The index is both position and subitem, so texts follow the array's order.
        column.iSubItem = static_cast<int>(i);
        SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
}
