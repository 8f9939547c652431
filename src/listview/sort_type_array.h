// How each column of a sortable list compares its cell texts, one 16-bit
// sort type per column in column order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

enum SortType : uint16_t {
    SortNone = 0,            // the column does not sort
    SortText = 1,            // locale-aware text comparison
    SortTextIgnoreCase = 2,  // the same, ignoring case
    SortInteger = 3,         // 32-bit signed integer
    SortReal = 4,            // double
    SortDecimal = 5,         // 96-bit decimal
    SortDateTime = 6,        // date and time
    SortDate = 7,            // date only
    SortTime = 8,            // time only
    SortUnordered = 9,       // every pair compares equal
};

// The column types, growing by doubling its capacity (1, 2, 4, ...). A column
// outside the array, or holding a value above SortUnordered, reads as
// SortNone.
class SortTypeArray {
public:
    // maxCapacity bounds the growth; an allocation that fails is treated the
    // same way as reaching the bound.
    explicit SortTypeArray(size_t maxCapacity = SIZE_MAX / sizeof(uint16_t)) : maxCapacity_(maxCapacity) {}

    size_t Count() const { return count_; }
    size_t Capacity() const { return capacity_; }
    SortType At(int column) const;

    // Stores the type of a column; columns between the old end and this one
    // become SortNone. False when the array cannot grow or column < 0.
    bool Set(int column, SortType type);

    // A column was inserted at index: the later entries move up by one. When
    // the array cannot grow, the last entry falls off the end instead (that
    // column stops sorting) so that every other column keeps its own type;
    // the result is then false. An index beyond the end fills the gap with
    // SortNone.
    bool Insert(int index, SortType type);

    // The column at index was deleted: the later entries move down by one.
    void Remove(int index);

    void Clear();

private:
    bool Reserve(size_t needed);

    std::unique_ptr<uint16_t[]> items_;
    size_t count_ = 0;
    size_t capacity_ = 0;
    size_t maxCapacity_;
};
