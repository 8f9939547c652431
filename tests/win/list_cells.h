// The list tests' entry lists: one made with the main window's styles, and
// readers of its rows. The entry list is an owner-data list; a list of its
// own items serves the sorter's tests of lists in general.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "entrylist/entry_list_win32.h"
#include "res/resource.h"

struct Entry;

namespace listcells {

// A report-view list with the main window's styles and control id, at the
// parent's top left corner; no columns yet. ownerData false: a list that
// holds its items itself.
inline HWND CreateEntryListView(HWND parent, int width, int height, bool ownerData = true) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_SHOWSELALWAYS | LVS_REPORT | (ownerData ? LVS_OWNERDATA : 0);
    HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", style, 0, 0, width, height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_ENTRY_LIST)),
                                GetModuleHandleW(nullptr), nullptr);
    if (list) SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    return list;
}

inline int RowCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

inline std::wstring CellText(HWND list, int row, int column) {
    wchar_t buffer[256] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 256;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

inline std::vector<std::wstring> ColumnTexts(HWND list, int column) {
    std::vector<std::wstring> texts;
    for (int row = 0; row < RowCount(list); ++row) texts.push_back(CellText(list, row, column));
    return texts;
}

// The entry a row stands for; null past the last row.
inline Entry* RowEntry(HWND list, int row) { return ::RowEntry(list, row); }

}  // namespace listcells
