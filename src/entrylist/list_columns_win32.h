// The columns of a report-style list view, given at 96 DPI.
#pragma once

#include <windows.h>

#include <cstddef>

struct ListColumn {
    const wchar_t* header;
    int format;  // LVCFMT_LEFT or LVCFMT_RIGHT
    int width;   // at 96 DPI
};

// Inserts the columns in order, each as wide as the list's DPI makes it.
void InsertColumns(HWND list, const ListColumn* columns, size_t count);
