/*
 * Sorts a list by one column and keeps track of which column is sorted and in which direction. A
 * sort first copies each cell into a record holding a ready-made key, so the comparisons never go
 * back to the list for text. The list then orders its own items by looking those records up from
 * the item data. Direction, sort column and header mark change only once the list reports success.
 */
#include "listview/list_sorter.h"

#include <cstring>
#include <memory>
#include <new>

#include "text/codepage.h"

namespace {

bool KeepsText(SortType type) { return type == SortText || type == SortTextIgnoreCase || type == SortUnordered; }

void StoreText(const std::u16string& text, SortTextValue& value) {
    // The terminator goes to units[length], so units needs room for kSortKeyBytes + 1 entries, and
    // the limit must fit the 8-bit length.
    size_t length = text.size() < kSortKeyBytes ? text.size() : kSortKeyBytes;
    std::memcpy(value.units, text.data(), length * sizeof(char16_t));
    value.units[length] = 0;
    value.length = static_cast<uint8_t>(length);
}

// Reads every cell of the column once, while every item still has its own
// data (the list may ask its owner for the text by that data).
void FillRecords(SortableList& list, int column, SortType type, SortRecord* records, int count) {
    std::u16string cell;
    std::string sjis;
    std::u16string key;
    for (int i = 0; i < count; ++i) {
        SortRecord& record = records[i];
        std::memset(&record, 0, sizeof(record));
        record.itemIndex = i;
        record.savedData = list.ItemData(i);
        cell.clear();
        list.CellText(i, column, cell);
        // The key is limited in Shift-JIS bytes, not UTF-16 units, hence the round trip: of 20
        // two-byte characters (40 bytes) only 15 whole ones fit in 31 bytes, and later ones do not
        // affect the order.
        Utf16ToSjis(cell, sjis);
        sjis.resize(SortKeyLength(sjis));
        SjisToUtf16(sjis, key);
        // An empty or unparsable cell keeps a zeroed value, so in an integer column it sorts
        // between -5 and 3. The second memset clears whatever a failed parse may have written.
        if (KeepsText(type))
            StoreText(key, record.value.text);
        else if (!key.empty() && !list.ParseValue(type, key, record.value))
            std::memset(&record.value, 0, sizeof(record.value));
    }
}

// Must follow FillRecords, which saved the data overwritten here.
void PointItemsAtRecords(SortableList& list, SortRecord* records, int count) {
    for (int i = 0; i < count; ++i) list.SetItemData(i, reinterpret_cast<intptr_t>(&records[i]));
}

// Gives every item its own data back wherever it now stands. Only addresses
// inside the block are records; anything else is left alone.
void RestoreItemData(SortableList& list, const SortRecord* records, int count) {
    const auto first = reinterpret_cast<uintptr_t>(records);
    const auto end = reinterpret_cast<uintptr_t>(records + count);
    for (int i = 0; i < count; ++i) {
        // The sort has moved the items, so the record is found from the address an item carries,
        // not from its row: row 0 may now hold &records[5].
        auto data = static_cast<uintptr_t>(list.ItemData(i));
        if (data < first || data >= end || (data - first) % sizeof(SortRecord) != 0) continue;
        list.SetItemData(i, reinterpret_cast<const SortRecord*>(data)->savedData);
    }
}

}  // namespace

bool ListSorter::SortByColumn(SortableList& list, int column, bool descending) {
    SortType type = types_.At(column);
    if (type == SortNone) return false;
    int count = list.ItemCount();
    if (count < 2) {
        // Set before ShowSortMark, which passes descending_ on to the header.
        descending_ = descending;
        ShowSortMark(list, column);
        return true;
    }
    if (showWaitCursor) list.ShowWaitCursor();
    std::unique_ptr<SortRecord[]> records(new (std::nothrow) SortRecord[static_cast<size_t>(count)]);
    bool sorted = false;
    if (records) {
        FillRecords(list, column, type, records.get(), count);
        SortRecordIndex index;
        if (index.Build(records.get(), count)) {
            sorted = list.SortItems(SortComparison{type, descending, &list, &index});
        } else {
            // Items that share their data can be told apart only by pointing
            // each at its own record while the list sorts.
            list.BeginDataChanges();
            PointItemsAtRecords(list, records.get(), count);
            sorted = list.SortItems(SortComparison{type, descending, &list, nullptr});
            // Needed even when SortItems failed: the records are freed on return, and the items
            // would keep dangling addresses.
            RestoreItemData(list, records.get(), count);
            list.EndDataChanges();
        }
        if (sorted) {
            descending_ = descending;
            ShowSortMark(list, column);
        }
    }
    if (showWaitCursor) list.RestoreCursor();
    return sorted;
}

void ListSorter::ShowSortMark(SortableList& list, int column) {
    int previous = sortColumn_;
    sortColumn_ = column;
    list.MoveSortMark(previous, column, descending_);
}

bool ListSorter::HeaderClick(SortableList& list, int column, int button, int& previous) {
    if (button != 0) return false;
    previous = sortColumn_;
    // With column 2 sorted ascending, a click on 2 gives descending and a click on 3 gives
    // ascending.
    bool descending = column == previous ? !descending_ : false;
    return SortByColumn(list, column, descending);
}

void ListSorter::ColumnInserted(int index) {
    types_.Insert(index, SortText);
    // With sort column 2, an insertion at 2 pushes it to 3, while one at 3 leaves it; -1 stays -1.
    if (index <= sortColumn_) ++sortColumn_;
}

void ListSorter::ColumnDeleted(int index) {
    if (sortColumn_ == index)
        sortColumn_ = -1;
    else if (sortColumn_ > index)
        --sortColumn_;
    types_.Remove(index);
}
