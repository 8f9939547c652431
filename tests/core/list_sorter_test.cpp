// Sorting a list by column: the column types, the sort column's bookkeeping,
// the header-click rule, the 31-byte keys and the sort's treatment of the
// items' own data, over a plain table that stands in for the list.
#include "listview/list_sorter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "text/codepage.h"

namespace {

// A failed conversion is reported without stopping the test, so the caller still gets whatever
// text was produced.
std::u16string Wide(const std::string& sjis) {
    std::u16string wide;
    EXPECT_TRUE(SjisToUtf16(sjis, wide)) << sjis;
    return wide;
}

// A list of rows with texts per column and data per item. It sorts the way a
// list view does: by the item data it holds, with the comparison it is given.
class TableList : public SortableList {
public:
    struct Row {
        intptr_t data;
        std::vector<std::u16string> cells;
    };
    // The position in this vector is the item index, and sorting moves whole rows, so an item's
    // data travels with its texts.
    std::vector<Row> rows;
    bool sortFails = false;
    std::vector<std::string> calls;        // marks and cursor, in order
    std::vector<intptr_t> dataAtTextRead;  // the item's data each text read saw
    // Counts each SetItemData call, including those that put an old value back, so a temporary
    // swap shows up even when the final data look untouched.
    int dataChanges = 0;

    void Add(intptr_t data, std::vector<std::string> cells) {
        Row row{data, {}};
        for (const std::string& c : cells) row.cells.push_back(Wide(c));
        rows.push_back(row);
    }
    std::vector<intptr_t> Data() const {
        std::vector<intptr_t> data;
        for (const Row& r : rows) data.push_back(r.data);
        return data;
    }

    int ItemCount() override { return static_cast<int>(rows.size()); }
    intptr_t ItemData(int item) override { return rows[static_cast<size_t>(item)].data; }
    void SetItemData(int item, intptr_t data) override {
        rows[static_cast<size_t>(item)].data = data;
        ++dataChanges;
    }
    // A column beyond the row's cells leaves the caller's string as it was. The read is logged
    // together with the item's current data, which lets a test prove that texts are read before
    // data are replaced.
    void CellText(int item, int column, std::u16string& text) override {
        const Row& row = rows[static_cast<size_t>(item)];
        dataAtTextRead.push_back(row.data);
        if (static_cast<size_t>(column) < row.cells.size()) text = row.cells[static_cast<size_t>(column)];
    }
    // The comparison receives the two items' data, not their indexes or texts, so the data must
    // lead back to the sort records while this runs.
    bool SortItems(const SortComparison& how) override {
        if (sortFails) {
            std::reverse(rows.begin(), rows.end());  // a sort that gave up half-way
            return false;
        }
        // Stability matters here: rows that compare equal keep their earlier order, and several
        // expected orders below depend on that.
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const Row& a, const Row& b) { return CompareSortItems(a.data, b.data, how) < 0; });
        return true;
    }
    // Integers and reals in plain ASCII; anything else fails.
    bool ParseValue(SortType type, const std::u16string& text, SortValue& value) override {
        // The number is stored before the result is decided. Empty text leaves end on the
        // terminator, so it succeeds with 0; "x" stores 0 but returns false, and "12x" would store
        // 12 and return false.
        std::string ascii;
        for (char16_t c : text) {
            if (c > 0x7F) return false;
            ascii += static_cast<char>(c);
        }
        char* end = nullptr;
        if (type == SortInteger) {
            long v = std::strtol(ascii.c_str(), &end, 10);
            value.integer = static_cast<int32_t>(v);
        } else if (type == SortDecimal) {
            long long v = std::strtoll(ascii.c_str(), &end, 10);
            // The decimal's bytes serve as plain storage for a long long. CompareDecimal reads
            // them back the same way, so the two must change together.
            std::memcpy(value.decimal.bytes, &v, sizeof(v));
        } else {
            value.real = std::strtod(ascii.c_str(), &end);
        }
        return end && *end == '\0';
    }
    int CompareText(const SortTextValue& a, const SortTextValue& b, bool ignoreCase) const override {
        // Folds only ASCII a to z, by subtracting 32. The result is compared by code unit, so with
        // case respected "A" (0x41) comes before "a" (0x61).
        auto fold = [&](char16_t c) -> char16_t { return ignoreCase && c >= 'a' && c <= 'z' ? c - 32 : c; };
        // The units are taken by length, so a key needs no terminator.
        std::u16string x(a.units, a.length), y(b.units, b.length);
        std::transform(x.begin(), x.end(), x.begin(), fold);
        std::transform(y.begin(), y.end(), y.begin(), fold);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    int CompareDecimal(const SortDecimalValue& a, const SortDecimalValue& b) const override {
        long long x, y;
        std::memcpy(&x, a.bytes, sizeof(x));
        std::memcpy(&y, b.bytes, sizeof(y));
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    void MoveSortMark(int previous, int column, bool descending) override {
        // Logs the column losing the mark, the one gaining it and the direction, as in "mark 0->1
        // up"; -1 as the first number means there was no sort column before.
        calls.push_back("mark " + std::to_string(previous) + "->" + std::to_string(column) +
                        (descending ? " down" : " up"));
    }
    void ShowWaitCursor() override { calls.push_back("wait"); }
    void RestoreCursor() override { calls.push_back("restore"); }
    void BeginDataChanges() override { calls.push_back("begin"); }
    void EndDataChanges() override { calls.push_back("end"); }
};

// The column of a one-column table in its order after a sort.
std::vector<std::string> Column(const TableList& list, size_t column = 0) {
    std::vector<std::string> texts;
    for (const TableList::Row& r : list.rows) {
        std::string sjis;
        Utf16ToSjis(r.cells[column], sjis);
        texts.push_back(sjis);
    }
    return texts;
}

// Numbers the items' data from 100 upwards, so each row has a distinct value and can be traced
// after a sort: {"b", "a"} gives "b" 100 and "a" 101.
TableList OneColumn(const std::vector<std::string>& texts) {
    TableList list;
    intptr_t data = 100;
    for (const std::string& t : texts) list.Add(data++, {t});
    return list;
}

// ---- the column types ------------------------------------------------------

TEST(SortTypeArray, GrowsByDoublingAndReadsOutsideAsNone) {
    SortTypeArray types;
    EXPECT_EQ(types.At(0), SortNone);
    std::vector<size_t> capacities;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(types.Insert(i, SortText));
        capacities.push_back(types.Capacity());
    }
    // The capacity is read after each insert: the third column forces 2 to 4, the fourth still
    // fits, and the fifth forces 4 to 8.
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8}));
    EXPECT_EQ(types.Count(), 5u);
    EXPECT_EQ(types.At(4), SortText);
    EXPECT_EQ(types.At(5), SortNone);
    EXPECT_EQ(types.At(-1), SortNone);

    // A type set beyond the end fills the gap with columns that do not sort.
    ASSERT_TRUE(types.Set(9, SortInteger));
    // Setting index 9 makes ten columns, and doubling from 8 reaches 16, the first size that holds
    // them.
    EXPECT_EQ(types.Count(), 10u);
    EXPECT_EQ(types.Capacity(), 16u);
    for (int i = 5; i < 9; ++i) EXPECT_EQ(types.At(i), SortNone) << i;
    EXPECT_EQ(types.At(9), SortInteger);
    // Values beyond the last type do not sort either.
    ASSERT_TRUE(types.Set(2, static_cast<SortType>(10)));
    EXPECT_EQ(types.At(2), SortNone);
    // A negative index is refused, whereas an index past the end grows the array.
    EXPECT_FALSE(types.Set(-1, SortText));

    types.Clear();
    EXPECT_EQ(types.Count(), 0u);
    // Clearing gives up the capacity as well as the columns.
    EXPECT_EQ(types.Capacity(), 0u);
    EXPECT_EQ(types.At(0), SortNone);
}

TEST(SortTypeArray, InsertAndRemoveMoveTheLaterColumns) {
    SortTypeArray types;
    types.Set(0, SortInteger);
    types.Set(1, SortReal);
    types.Set(2, SortDate);
    // Inserting at 1 leaves column 0 alone and moves Real and Date up by one; removing column 0
    // afterwards moves all the rest down again.
    ASSERT_TRUE(types.Insert(1, SortTime));
    EXPECT_EQ(types.Count(), 4u);
    EXPECT_EQ(types.At(0), SortInteger);
    EXPECT_EQ(types.At(1), SortTime);
    EXPECT_EQ(types.At(2), SortReal);
    EXPECT_EQ(types.At(3), SortDate);
    types.Remove(0);
    EXPECT_EQ(types.Count(), 3u);
    EXPECT_EQ(types.At(0), SortTime);
    EXPECT_EQ(types.At(2), SortDate);
    types.Remove(7);  // no such column
    EXPECT_EQ(types.Count(), 3u);
}

TEST(SortTypeArray, WhenItCannotGrowTheLastColumnFallsOffAndTheRestKeepTheirTypes) {
    // The argument caps growth at two columns, which makes the cannot-grow path reachable without
    // exhausting memory.
    SortTypeArray types(2);
    ASSERT_TRUE(types.Set(0, SortInteger));
    ASSERT_TRUE(types.Set(1, SortReal));
    // False does not mean that nothing happened. The new type takes position 0, Integer moves to 1
    // and Real falls off the end. Without the shift, the surviving types would belong to the wrong
    // columns.
    EXPECT_FALSE(types.Insert(0, SortText));
    EXPECT_EQ(types.Count(), 2u);
    EXPECT_EQ(types.At(0), SortText);
    EXPECT_EQ(types.At(1), SortInteger);
    EXPECT_EQ(types.At(2), SortNone);  // the former column 1, now 2
    // Here the new column itself lies past the last slot, so it is the one dropped, and the stored
    // types stay as they are.
    EXPECT_FALSE(types.Insert(2, SortText));
    EXPECT_FALSE(types.Set(5, SortText));
    EXPECT_EQ(types.Count(), 2u);
}

// ---- the sort column's bookkeeping -----------------------------------------

TEST(ListSorter, TheSortColumnFollowsInsertedAndDeletedColumns) {
    struct Case {
        const char* what;
        bool insert;
        int index;
        // Expected position of a sort column that starts at 2 among four. An insert at 2 pushes it
        // to 3, since the new column takes its place; deleting 2 leaves -1, no sort column.
        int sortColumnAfter;
    } const cases[] = {
        {"insert before", true, 0, 3},  {"insert at", true, 2, 3},     {"insert after", true, 3, 2},
        {"delete before", false, 1, 1}, {"delete it", false, 2, -1}, {"delete after", false, 3, 2},
    };
    for (const Case& c : cases) {
        TableList list;
        ListSorter sorter;
        for (int i = 0; i < 4; ++i) sorter.ColumnInserted(i);
        // Column 2 gets a type unlike the text default of its neighbours, so the checks below can
        // tell whether the type moved along with the sort column.
        sorter.SetColumnSortType(2, SortInteger);
        sorter.ShowSortMark(list, 2);
        // Drops the mark logged by ShowSortMark, so that anything found later comes from the
        // insert or delete.
        list.calls.clear();
        if (c.insert)
            sorter.ColumnInserted(c.index);
        else
            sorter.ColumnDeleted(c.index);
        EXPECT_EQ(sorter.SortColumn(), c.sortColumnAfter) << c.what;
        EXPECT_TRUE(list.calls.empty()) << c.what << ": the marks stay as they are";
        // The integer type went with its column; a new column sorts as text.
        if (c.sortColumnAfter >= 0) {
            EXPECT_EQ(sorter.ColumnSortType(c.sortColumnAfter), SortInteger) << c.what;
        }
        if (c.insert) {
            EXPECT_EQ(sorter.ColumnSortType(c.index), SortText) << c.what;
        }
        EXPECT_EQ(sorter.Types().Count(), c.insert ? 5u : 3u) << c.what;
    }
    // Without a sort column nothing shifts.
    ListSorter sorter;
    sorter.ColumnInserted(0);
    sorter.ColumnDeleted(0);
    EXPECT_EQ(sorter.SortColumn(), -1);
}

// ---- header clicks -----------------------------------------------------------

TEST(ListSorter, HeaderClicksSortAscendingFirstAndReverseOnTheSortColumn) {
    TableList list;
    list.Add(1, {"2", "b"});
    list.Add(2, {"10", "a"});
    list.Add(3, {"9", "c"});
    ListSorter sorter;
    sorter.ColumnInserted(0);
    sorter.ColumnInserted(1);
    sorter.SetColumnSortType(0, SortInteger);
    sorter.ShowSortMark(list, 0);  // the start-up state: column 0 ascending
    list.calls.clear();

    // A value that is no column here, so the check for 0 proves that the click wrote it.
    int previous = 99;
    // The first click on column 0 sorts it descending.
    ASSERT_TRUE(sorter.HeaderClick(list, 0, 0, previous));
    EXPECT_EQ(previous, 0);
    EXPECT_TRUE(sorter.Descending());
    // Integer order is needed for this result; compared as text, descending order would be "9",
    // "2", "10".
    EXPECT_EQ(Column(list), (std::vector<std::string>{"10", "9", "2"}));
    // Another column starts ascending...
    ASSERT_TRUE(sorter.HeaderClick(list, 1, 0, previous));
    EXPECT_EQ(previous, 0);
    EXPECT_EQ(sorter.SortColumn(), 1);
    EXPECT_FALSE(sorter.Descending());
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"a", "b", "c"}));
    // ...and its second click reverses it.
    ASSERT_TRUE(sorter.HeaderClick(list, 1, 0, previous));
    EXPECT_EQ(previous, 1);
    EXPECT_TRUE(sorter.Descending());
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"c", "b", "a"}));
    // A click logs the wait cursor, then the mark, then the restored cursor. On the current sort
    // column the mark goes from a column to itself and only the direction changes.
    EXPECT_EQ(list.calls, (std::vector<std::string>{"wait", "mark 0->0 down", "restore", "wait", "mark 0->1 up",
                                                     "restore", "wait", "mark 1->1 down", "restore"}));

    // The right button changes nothing at all.
    list.calls.clear();
    std::vector<intptr_t> before = list.Data();
    // The 1 is the button. Refusal has to come before any change of state, because column 0 is
    // sortable and would otherwise become the sort column.
    EXPECT_FALSE(sorter.HeaderClick(list, 0, 1, previous));
    EXPECT_EQ(sorter.SortColumn(), 1);
    EXPECT_TRUE(sorter.Descending());
    EXPECT_EQ(list.Data(), before);
    EXPECT_TRUE(list.calls.empty());
}

TEST(ListSorter, AColumnThatDoesNotSortChangesNothing) {
    TableList list = OneColumn({"b", "a"});
    ListSorter sorter;
    sorter.ColumnInserted(0);
    sorter.SetColumnSortType(0, SortNone);
    int previous = 0;
    // SortNone refuses both the click and the direct sort before the cursor or mark is touched,
    // hence the empty log at the end.
    EXPECT_FALSE(sorter.HeaderClick(list, 0, 0, previous));
    EXPECT_FALSE(sorter.SortByColumn(list, 0, false));
    EXPECT_FALSE(sorter.SortByColumn(list, 5, false));  // no such column
    EXPECT_EQ(sorter.SortColumn(), -1);
    EXPECT_EQ(Column(list), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(list.calls.empty());
}

TEST(ListSorter, WithFewerThanTwoItemsAClickStillSetsColumnDirectionAndMark) {
    for (int items = 0; items < 2; ++items) {
        TableList list = OneColumn(items ? std::vector<std::string>{"x"} : std::vector<std::string>{});
        ListSorter sorter;
        sorter.ColumnInserted(0);
        sorter.ColumnInserted(1);
        // Makes column 1 the ascending sort column, so the first click below reverses it and the
        // second moves to column 0 and starts ascending again.
        sorter.ShowSortMark(list, 1);
        list.calls.clear();
        int previous = 0;
        ASSERT_TRUE(sorter.HeaderClick(list, 1, 0, previous)) << items;
        EXPECT_EQ(previous, 1);
        EXPECT_TRUE(sorter.Descending());
        ASSERT_TRUE(sorter.HeaderClick(list, 0, 0, previous)) << items;
        EXPECT_EQ(sorter.SortColumn(), 0);
        EXPECT_FALSE(sorter.Descending());
        // No cursor for so little, and the one item was not touched.
        EXPECT_EQ(list.calls, (std::vector<std::string>{"mark 1->1 down", "mark 1->0 up"})) << items;
        // With nothing to order, no cell text is fetched, yet both clicks still report success.
        EXPECT_TRUE(list.dataAtTextRead.empty());
        if (items) {
            EXPECT_EQ(list.rows[0].data, 100);
        }
    }
}

// ---- the sort ----------------------------------------------------------------

TEST(ListSorter, NumbersSortByValueAndEmptyOrUnparsableCellsAsZero) {
    // An empty or unparsable cell takes the value 0: "x" lands between "-4" and "3", and the empty
    // cell between "-1" and "2".
    struct Case {
        SortType type;
        std::vector<std::string> cells;
        std::vector<std::string> ascending;
    } const cases[] = {
        {SortInteger, {"10", "9", "", "2", "-1"}, {"-1", "", "2", "9", "10"}},
        {SortInteger, {"3", "x", "-4"}, {"-4", "x", "3"}},
        {SortReal, {"2.5", "10", "", "-0.5", "2.25"}, {"-0.5", "", "2.25", "2.5", "10"}},
        {SortDecimal, {"100", "", "-7", "20"}, {"-7", "", "20", "100"}},
    };
    for (const Case& c : cases) {
        TableList list = OneColumn(c.cells);
        ListSorter sorter;
        // No ColumnInserted call is needed first, since setting a type creates the column's entry.
        sorter.SetColumnSortType(0, c.type);
        ASSERT_TRUE(sorter.SortByColumn(list, 0, false)) << c.type;
        EXPECT_EQ(Column(list), c.ascending) << c.type;
        ASSERT_TRUE(sorter.SortByColumn(list, 0, true)) << c.type;
        // Exact reversal holds because no two cells in a case have the same value; ties would keep
        // their order in both directions.
        std::vector<std::string> descending(c.ascending.rbegin(), c.ascending.rend());
        EXPECT_EQ(Column(list), descending) << c.type;
    }
}

TEST(ListSorter, TextsSortByTheCollationAndUnorderedKeepsTheOrder) {
    TableList list = OneColumn({"b", "A", "c", "a"});
    ListSorter sorter;
    sorter.SetColumnSortType(0, SortText);
    ASSERT_TRUE(sorter.SortByColumn(list, 0, false));
    EXPECT_EQ(Column(list), (std::vector<std::string>{"A", "a", "b", "c"}));
    sorter.SetColumnSortType(0, SortTextIgnoreCase);
    // Ignoring case, "a" equals "A" and "b" equals "B", so each pair stays in the order it was
    // added: "a" before "A", "b" before "B".
    list = OneColumn({"b", "a", "B", "A"});
    ASSERT_TRUE(sorter.SortByColumn(list, 0, false));
    EXPECT_EQ(Column(list), (std::vector<std::string>{"a", "A", "b", "B"}));
    sorter.SetColumnSortType(0, SortUnordered);
    list = OneColumn({"b", "a", "c"});
    // Unlike SortNone, SortUnordered is accepted and reports success; its items compare equal, so
    // asking for descending order moves nothing either.
    ASSERT_TRUE(sorter.SortByColumn(list, 0, true));
    EXPECT_EQ(Column(list), (std::vector<std::string>{"b", "a", "c"}));
}

TEST(ListSorter, KeysAreTheFirst31BytesCutAtACharacterBoundary) {
    const std::string base(29, 'k');
    const std::string hyou = "\x95\x5C";  // 表, two bytes
    // 29 + 2 bytes fit; the next character does not.
    EXPECT_EQ(SortKeyLength(base + hyou + "z"), 31u);
    // Thirty bytes are taken and the next character needs two, which would make 32. The key stops
    // at 30 rather than keep half a character.
    EXPECT_EQ(SortKeyLength(base + "k" + hyou), 30u);
    EXPECT_EQ(SortKeyLength("short"), 5u);

    // Keys that agree in their first 31 bytes compare equal, in either
    // direction, and the record holds just those bytes' characters.
    TableList list = OneColumn({base + hyou + "b", base + hyou + "a", base + "k" + hyou + "a", base + "k" + "b"});
    ListSorter sorter;
    sorter.SetColumnSortType(0, SortText);
    ASSERT_TRUE(sorter.SortByColumn(list, 0, false));
    // The third text is cut to 30 k's, a prefix of the fourth, whose 30 k's and "b" fit exactly,
    // so it comes first. The kanji's code unit is greater than "k", which puts the other two last.
    // Their keys are equal without the final letter, so "b" stays ahead of "a" as added.
    EXPECT_EQ(Column(list), (std::vector<std::string>{base + "k" + hyou + "a", base + "k" + "b", base + hyou + "b",
                                                      base + hyou + "a"}));
    ASSERT_TRUE(sorter.SortByColumn(list, 0, true));
    // Descending order brings the kanji pair to the front, but a tie stays a tie, so "b" still
    // precedes "a".
    EXPECT_EQ(Column(list)[0], base + hyou + "b");
    EXPECT_EQ(Column(list)[1], base + hyou + "a");

    SortRecord a{}, b{};
    a.value.text.length = b.value.text.length = 3;
    std::u16string abc = u"abc";
    // Six bytes are three UTF-16 units, matching the length of 3 set above.
    std::memcpy(a.value.text.units, abc.data(), 6);
    std::memcpy(b.value.text.units, abc.data(), 6);
    EXPECT_EQ(CompareSortRecords(a, b, SortComparison{SortText, false, &list}), 0);
}

TEST(ListSorter, ItemsWithDataOfTheirOwnKeepItWhileSorting) {
    TableList list = OneColumn({"d", "b", "a", "c"});
    ListSorter sorter;
    sorter.SetColumnSortType(0, SortText);
    ASSERT_TRUE(sorter.SortByColumn(list, 0, false));
    EXPECT_EQ(list.dataAtTextRead, (std::vector<intptr_t>{100, 101, 102, 103}));
    EXPECT_EQ(Column(list), (std::vector<std::string>{"a", "b", "c", "d"}));
    // Data follow their rows: "a" was added third with 102, "b" second with 101, "c" last with 103
    // and "d" first with 100.
    EXPECT_EQ(list.Data(), (std::vector<intptr_t>{102, 101, 103, 100}));
    // Distinct data are enough to find each item's record, so nothing has to be replaced during
    // the sort.
    EXPECT_EQ(list.dataChanges, 0);
}

// Items that share their data are sorted through their records, and every
// one of them has its data back afterwards; every text is read before any
// data changes.
TEST(ListSorter, ItemsThatShareTheirDataAreSortedThroughTheirRecords) {
    // 7 and 0 each occur twice, so an item's data cannot identify its record. Zero is included as
    // an ordinary value that must be given back like any other.
    TableList list;
    list.Add(7, {"d"});
    list.Add(0, {"b"});
    list.Add(7, {"a"});
    list.Add(0, {"c"});
    ListSorter sorter;
    sorter.SetColumnSortType(0, SortText);
    ASSERT_TRUE(sorter.SortByColumn(list, 0, false));
    EXPECT_EQ(list.dataAtTextRead, (std::vector<intptr_t>{7, 0, 7, 0}));
    EXPECT_EQ(Column(list), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(list.Data(), (std::vector<intptr_t>{7, 0, 0, 7}));
    // Four items are written twice, once to point at their records and once to get their own data
    // back.
    EXPECT_EQ(list.dataChanges, 8);
    // Begin and end bracket the data changes, and the mark moves only after end, when the items
    // carry their own data again.
    EXPECT_EQ(list.calls, (std::vector<std::string>{"wait", "begin", "end", "mark -1->0 up", "restore"}));
}

TEST(ListSorter, AFailedPlatformSortRestoresTheDataAndKeepsTheState) {
    // Runs the failure both with distinct data and with two items sharing 100, since only the
    // shared case has data to put back.
    for (bool shared : {false, true}) {
        TableList list;
        list.Add(100, {"b"});
        list.Add(shared ? 100 : 101, {"a"});
        list.Add(102, {"c"});
        ListSorter sorter;
        sorter.SetColumnSortType(0, SortText);
        sorter.SetColumnSortType(1, SortText);
        // Gives the sorter a state to preserve: column 1, ascending. The failed click on column 0
        // must leave both unchanged.
        sorter.ShowSortMark(list, 1);
        list.calls.clear();
        list.sortFails = true;
        int previous = 0;
        EXPECT_FALSE(sorter.HeaderClick(list, 0, 0, previous)) << shared;
        EXPECT_EQ(sorter.SortColumn(), 1);
        EXPECT_FALSE(sorter.Descending());
        // No mark is logged in either case, because the sort did not succeed, but the wait cursor
        // is still taken down. With shared data, begin and end stay paired despite the failure.
        EXPECT_EQ(list.calls, shared ? (std::vector<std::string>{"wait", "begin", "end", "restore"})
                                     : (std::vector<std::string>{"wait", "restore"}));
        // Each row still carries its own data, wherever the failed sort left it.
        EXPECT_EQ(Column(list), (std::vector<std::string>{"c", "a", "b"}));
        // The failed sort reversed the rows, so data restored by original position would give "c"
        // the 100 of "b". Restoring has to go by the record each row carries, which returns 102 to
        // "c".
        EXPECT_EQ(list.Data(), (std::vector<intptr_t>{102, shared ? 100 : 101, 100})) << shared;
    }
}

TEST(ListSorter, TheWaitCursorOptionCanBeSwitchedOff) {
    TableList list = OneColumn({"b", "a"});
    ListSorter sorter;
    sorter.SetColumnSortType(0, SortText);
    sorter.showWaitCursor = false;
    ASSERT_TRUE(sorter.SortByColumn(list, 0, false));
    // Switching the option off drops the restore call together with the wait call; the mark still
    // moves.
    EXPECT_EQ(list.calls, (std::vector<std::string>{"mark -1->0 up"}));
}

// ---- comparisons -------------------------------------------------------------

TEST(SortRecord, ComparisonsOverParsedValues) {
    // Needed only because a comparison carries a list for text and decimal calls; none of the
    // types below use it.
    TableList collation;
    auto record = [](auto set) {
        // Starts from a zeroed record, so members the setter leaves alone have known contents.
        SortRecord r{};
        set(r.value);
        return r;
    };
    SortRecord i9 = record([](SortValue& v) { v.integer = 9; });
    SortRecord i10 = record([](SortValue& v) { v.integer = 10; });
    SortRecord rNeg = record([](SortValue& v) { v.real = -1.5; });
    SortRecord rPos = record([](SortValue& v) { v.real = 0.25; });
    // NaN is neither less nor greater than another number, so two less-than tests both fail and
    // the result is 0, equal.
    SortRecord rNan = record([](SortValue& v) { v.real = std::numeric_limits<double>::quiet_NaN(); });
    struct Case {
        const SortRecord* a;
        const SortRecord* b;
        SortType type;
        int ascending;
    } const cases[] = {
        {&i9, &i10, SortInteger, -1}, {&i10, &i9, SortInteger, 1},    {&i9, &i9, SortInteger, 0},
        {&rNeg, &rPos, SortReal, -1}, {&rPos, &rNeg, SortDateTime, 1}, {&rPos, &rPos, SortDate, 0},
        {&rNan, &rPos, SortTime, 0},  {&i9, &i10, SortUnordered, 0},   {&i9, &i10, SortNone, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareSortRecords(*c.a, *c.b, SortComparison{c.type, false, &collation}), c.ascending) << c.type;
        // Descending negates the result, so 0 stays 0 and ties behave the same in both directions.
        EXPECT_EQ(CompareSortRecords(*c.a, *c.b, SortComparison{c.type, true, &collation}), -c.ascending) << c.type;
    }
}

TEST(SortRecord, TheIndexFindsEachRecordByItsDataAndRefusesSharedData) {
    // Item data that look like addresses of one allocation: multiples of 64.
    std::vector<SortRecord> records(5000);
    // Steps of 64 leave the low six bits of all keys identical, so a lookup that spread its keys
    // by those bits alone would crowd them together. The values need a 64-bit intptr_t.
    for (size_t i = 0; i < records.size(); ++i) records[i].savedData = static_cast<intptr_t>(0x7ff000000000 + 64 * i);
    SortRecordIndex index;
    ASSERT_TRUE(index.Build(records.data(), static_cast<int>(records.size())));
    // The index returns pointers into the caller's array, not copies, so the array must stay in
    // place while the index is used.
    for (const SortRecord& r : records) ASSERT_EQ(index.Find(r.savedData), &r);
    // Lies halfway between the first two keys, so it shows that a near miss finds nothing rather
    // than a neighbour.
    EXPECT_EQ(index.Find(0x7ff000000000 + 32), nullptr);
    EXPECT_EQ(index.Find(0), nullptr);
    // One repeated value among 5000, far apart in the array, must be enough for Build to refuse;
    // Find could return only one of the two records.
    records[4000].savedData = records[17].savedData;
    EXPECT_FALSE(index.Build(records.data(), static_cast<int>(records.size())));
    // Without records nothing is found.
    EXPECT_TRUE(index.Build(records.data(), 0));
    // This value was found after the first Build, so the empty rebuild must also have dropped the
    // earlier entries.
    EXPECT_EQ(index.Find(records[0].savedData), nullptr);
}

TEST(SortRecord, PlatformAnswersBecomeThreeWayAndFailuresCountAsEqual) {
    // The two platform calls number their answers differently. For collation 1, 2, 3 mean less,
    // equal, greater and 0 is failure; for decimals 0, 1, 2 mean the same and 3 counts as equal. A
    // 0 is therefore a failure in one and a valid "less" in the other, so the converters cannot be
    // exchanged.
    struct Case {
        long answer;
        int collation;
        int decimal;
    } const cases[] = {{0, 0, -1}, {1, -1, 0}, {2, 0, 1}, {3, 1, 0}, {-2147024809L, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(OrderFromCollation(static_cast<int>(c.answer)), c.collation) << c.answer;
        EXPECT_EQ(OrderFromDecimalCompare(c.answer), c.decimal) << c.answer;
    }
}

TEST(SortRecord, ParseFlagsNameTheUserLocaleWithoutOverridesAndTheDateParts) {
    // The high bit is present for each type checked here. Only the low two bits vary: 2 for a date
    // alone, 1 for a time alone, and neither for SortDateTime, which keeps both parts.
    EXPECT_EQ(SortParseFlags(SortInteger), 0x80000000u);
    EXPECT_EQ(SortParseFlags(SortReal), 0x80000000u);
    EXPECT_EQ(SortParseFlags(SortDecimal), 0x80000000u);
    EXPECT_EQ(SortParseFlags(SortDateTime), 0x80000000u);
    EXPECT_EQ(SortParseFlags(SortDate), 0x80000002u);
    EXPECT_EQ(SortParseFlags(SortTime), 0x80000001u);
}

}  // namespace
