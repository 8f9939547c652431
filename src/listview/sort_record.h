// The values a column sort works on: each cell's text read once, cut to its
// first 31 Shift-JIS bytes and converted to the column's type, and the
// comparison of two such values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "listview/sort_type_array.h"

// Only the first 31 bytes of a cell's Shift-JIS text take part in a sort.
constexpr size_t kSortKeyBytes = 31;

// The length of text's sort key: at most kSortKeyBytes bytes, never ending
// inside a double-byte character.
size_t SortKeyLength(std::string_view sjis);

// A cut key as UTF-16, for the platform's collation. 31 Shift-JIS bytes never
// give more than 31 UTF-16 units; units[length] is 0.
struct SortTextValue {
    uint8_t length;
    char16_t units[kSortKeyBytes + 1];
};

// The platform's 96-bit decimal, 16 bytes kept as they are; all zero is 0.
struct SortDecimalValue {
    unsigned char bytes[16];
};

union SortValue {
    int32_t integer;
    double real;  // also dates and times
    SortDecimalValue decimal;
    SortTextValue text;
};

// One per list item while a sort runs; the item's data points at it meanwhile.
struct SortRecord {
    int32_t itemIndex;   // position when the sort began
    intptr_t savedData;  // the item's own data, given back afterwards
    SortValue value;
};

// What the platform contributes to comparisons. Both answer -1, 0 or 1.
class SortCollation {
public:
    virtual int CompareText(const SortTextValue& a, const SortTextValue& b, bool ignoreCase) const = 0;
    virtual int CompareDecimal(const SortDecimalValue& a, const SortDecimalValue& b) const = 0;

protected:
    ~SortCollation() = default;
};

// The records by the item data they were read from, when no two items share
// their data: the sort can then leave every item's data as it is.
// An open-addressed table: a sort looks up two items per comparison.
class SortRecordIndex {
public:
    // False when two records have the same saved data.
    bool Build(const SortRecord* records, int count);
    const SortRecord* Find(intptr_t data) const;

private:
    size_t Slot(intptr_t data) const;

    std::vector<const SortRecord*> slots_;  // null where free
    unsigned shift_ = 64;
};

// A sort's comparison: the column's type, the direction, the collation, and
// how the list's sort names its items: by their own data through the index,
// or (without one) by the addresses of their records.
struct SortComparison {
    SortType type;
    bool descending;
    const SortCollation* collation;
    const SortRecordIndex* index = nullptr;
};

// -1, 0 or 1 for a before, equal to, or after b in ascending order, negated
// when descending. Numbers compare by value (a NaN equals everything);
// SortUnordered and SortNone compare equal.
int CompareSortRecords(const SortRecord& a, const SortRecord& b, const SortComparison& how);

// The same for two items as the list's sort hands them over, by their data.
int CompareSortItems(intptr_t a, intptr_t b, const SortComparison& how);

// The platform's three-way answers as -1, 0 or 1: a collation answers 1, 2
// or 3 (0 on failure), a decimal comparison 0, 1 or 2 (3 for a null, a
// negative code on failure). Anything but a real answer counts as equal, so a
// failed comparison can never make the order inconsistent.
int OrderFromCollation(int result);
int OrderFromDecimalCompare(long result);

// The flags of the platform's number and date parsing for a type: the user's
// default locale without its overrides, and the date types' own flag.
uint32_t SortParseFlags(SortType type);
