#include "entrylist/entry_list_sorting_win32.h"

#include <iterator>

#include "entrylist/entry_list_win32.h"
#include "listview/list_sorter_win32.h"

namespace {

// Indexed by column number, so the order must match the order in which InsertListColumns adds the
// columns.
constexpr SortType kColumnSortTypes[] = {SortInteger, SortText, SortText, SortText, SortText};

}  // namespace

bool AttachEntryListSorter(HWND list) { return g_listViewSorter.AttachToList(list); }

void StartEntryListSorting(HWND list) {
    ListViewSorter* sorter = ListViewSorter::AttachedTo(list);
    if (!sorter) return;
    // The list holds no items: the sorter sorts the rows kept for it.
    if (GetWindowLongW(list, GWL_STYLE) & LVS_OWNERDATA) sorter->SetOwnedRows(&EntryListRows());
    for (int column = 0; column < static_cast<int>(std::size(kColumnSortTypes)); ++column)
        sorter->SetColumnSortType(column, kColumnSortTypes[column]);
    sorter->ShowSortMark(0);
}

void ResortEntryList(HWND list) {
    ListViewSorter* sorter = ListViewSorter::AttachedTo(list);
    if (!sorter || sorter->SortColumn() < 0) return;
    // A refill inserts the rows in usage order, numbered 1, 2, 3 ...: that is
    // the sort by "使用順" ascending already.
    if (sorter->SortColumn() == 0 && !sorter->Descending()) return;
    sorter->SortByColumn(sorter->SortColumn(), sorter->Descending());
}
