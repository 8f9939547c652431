/*
 * Keeps one 16-bit value per column in a single owned block whose first count_ entries are in use.
 * Set and Insert call Reserve before writing past the end, and Reserve changes no member until it
 * holds the larger block, so a refused growth leaves the old one usable.
 */
#include "listview/sort_type_array.h"

#include <algorithm>
#include <new>

SortType SortTypeArray::At(int column) const {
    if (column < 0 || static_cast<size_t>(column) >= count_) return SortNone;
    uint16_t value = items_[static_cast<size_t>(column)];
    return value > SortUnordered ? SortNone : static_cast<SortType>(value);
}

bool SortTypeArray::Reserve(size_t needed) {
    if (needed <= capacity_) return true;
    if (needed > maxCapacity_) return false;
    // Doubling stops at the bound: from capacity 4 with a bound of 6, needing 5 gives 6, since 4
    // exceeds 6 / 2.
    size_t capacity = capacity_ ? capacity_ : 1;
    while (capacity < needed) capacity = capacity > maxCapacity_ / 2 ? maxCapacity_ : capacity * 2;
    std::unique_ptr<uint16_t[]> grown(new (std::nothrow) uint16_t[capacity]);
    if (!grown) return false;
    std::copy(items_.get(), items_.get() + count_, grown.get());
    items_ = std::move(grown);
    capacity_ = capacity;
    return true;
}

bool SortTypeArray::Set(int column, SortType type) {
    if (column < 0) return false;
    size_t index = static_cast<size_t>(column);
    if (index >= count_) {
        if (!Reserve(index + 1)) return false;
        // Spare entries are uninitialised or left over from Remove, so the gap is filled before
        // count_ takes it in.
        std::fill(items_.get() + count_, items_.get() + index, static_cast<uint16_t>(SortNone));
        count_ = index + 1;
    }
    items_[index] = type;
    return true;
}

bool SortTypeArray::Insert(int index, SortType type) {
    if (index < 0) return false;
    size_t at = static_cast<size_t>(index);
    if (at >= count_) return Set(index, type);
    if (Reserve(count_ + 1)) {
        std::copy_backward(items_.get() + at, items_.get() + count_, items_.get() + count_ + 1);
        ++count_;
        items_[at] = type;
        return true;
    }
    // Without room, inserting 4 at index 1 turns 1 2 3 into 1 4 2, and count_ stays 3.
    std::copy_backward(items_.get() + at, items_.get() + count_ - 1, items_.get() + count_);
    items_[at] = type;
    return false;
}

void SortTypeArray::Remove(int index) {
    if (index < 0 || static_cast<size_t>(index) >= count_) return;
    std::copy(items_.get() + index + 1, items_.get() + count_, items_.get() + index);
    --count_;
}

void SortTypeArray::Clear() {
    items_.reset();
    count_ = 0;
    capacity_ = 0;
}
