// The sort state of a list sortable by column and the sort itself, written
// against what the sort needs of a list so that it runs the same over the
// platform's list view and over a plain table.
#pragma once

#include <cstdint>
#include <string>

#include "listview/sort_record.h"
#include "listview/sort_type_array.h"

// What a sort needs of the list it sorts and of the platform.
class SortableList : public SortCollation {
public:
    virtual int ItemCount() = 0;
    // The item's own data; 0 when the list gives none.
    virtual intptr_t ItemData(int item) = 0;
    virtual void SetItemData(int item, intptr_t data) = 0;
    // The cell's text; only its first 31 Shift-JIS bytes are used, so a list
    // may stop after 31 UTF-16 units.
    virtual void CellText(int item, int column, std::u16string& text) = 0;
    // Sorts the items with CompareSortItems over their data and how; false
    // when the list could not sort.
    virtual bool SortItems(const SortComparison& how) = 0;
    // Parses a cell's non-empty text as a number, date or time type; false
    // when it does not parse.
    virtual bool ParseValue(SortType type, const std::u16string& text, SortValue& value) = 0;
    // Moves the header mark from column previous to column (either may be
    // -1) for the given direction.
    virtual void MoveSortMark(int previous, int column, bool descending) = 0;
    virtual void ShowWaitCursor() = 0;
    virtual void RestoreCursor() = 0;
    // Around the two passes that set every item's data (only when some items
    // share their data): a list may hold back its repainting meanwhile.
    virtual void BeginDataChanges() = 0;
    virtual void EndDataChanges() = 0;

protected:
    ~SortableList() = default;
};

class ListSorter {
public:
    bool SetColumnSortType(int column, SortType type) { return types_.Set(column, type); }
    SortType ColumnSortType(int column) const { return types_.At(column); }
    const SortTypeArray& Types() const { return types_; }
    void ReleaseTypes() { types_.Clear(); }

    int SortColumn() const { return sortColumn_; }
    bool Descending() const { return descending_; }

    // Shows the wait cursor while sorting two items or more (on at start).
    bool showWaitCursor = true;

    // Sorts the list by column, ascending or descending. True when the list
    // is now in that order (or has fewer than two items): the direction and
    // the sort column are then the given ones and the mark has moved. False
    // when the column does not sort or the list could not sort; nothing
    // changes then, and every item has its own data back either way.
    bool SortByColumn(SortableList& list, int column, bool descending);

    // Makes column the sort column (or none, -1) and moves the mark there
    // with the current direction, without sorting.
    void ShowSortMark(SortableList& list, int column);

    // A click on a column header with a mouse button (0 is the left one):
    // only the left button sorts, the sort column's own header reversing the
    // direction and any other starting ascending. True when the sort
    // succeeded; previous then holds the sort column from before.
    bool HeaderClick(SortableList& list, int column, int button, int& previous);

    // Bookkeeping after the list inserted or deleted a column: the new column
    // sorts as text, and the sort column follows its column (a deleted one
    // leaves the list without a sort column). The marks stay as they are.
    void ColumnInserted(int index);
    void ColumnDeleted(int index);

private:
    SortTypeArray types_;
    bool descending_ = false;
    int32_t sortColumn_ = -1;
};
