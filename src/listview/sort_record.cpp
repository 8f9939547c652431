/*
 * Compares the records of a sort and finds the record that belongs to an item. The list hands over
 * two items' data; these lead to records either through a hash index or, without one, by being
 * record addresses themselves. The records' keys are then compared by type, and the result is
 * negated for a descending sort. The platform's comparison codes are turned into -1, 0 and 1 here
 * as well.
 */
#include "listview/sort_record.h"

#include "text/sjis.h"

namespace {

// No user overrides of the locale settings; date only; time only.
constexpr uint32_t kNoUserOverride = 0x80000000u;
constexpr uint32_t kDateValueOnly = 0x2u;
constexpr uint32_t kTimeValueOnly = 0x1u;

template <typename T>
int CompareValues(T a, T b) {
    // Compares instead of subtracting, since 2000000000 minus -2000000000 would overflow 32 bits.
    if (a > b) return 1;
    if (a < b) return -1;
    return 0;
}

int AscendingOrder(const SortRecord& a, const SortRecord& b, const SortComparison& how) {
    switch (how.type) {
    case SortText: return how.collation->CompareText(a.value.text, b.value.text, false);
    case SortTextIgnoreCase: return how.collation->CompareText(a.value.text, b.value.text, true);
    case SortInteger: return CompareValues(a.value.integer, b.value.integer);
    case SortReal:
    case SortDateTime:
    case SortDate:
    case SortTime: return CompareValues(a.value.real, b.value.real);
    case SortDecimal: return how.collation->CompareDecimal(a.value.decimal, b.value.decimal);
    // Types without an order of their own make all items equal.
    default: return 0;
    }
}

}  // namespace

size_t SortKeyLength(std::string_view sjis) { return SjisCutLength(sjis, kSortKeyBytes); }

int CompareSortRecords(const SortRecord& a, const SortRecord& b, const SortComparison& how) {
    int order = AscendingOrder(a, b, how);
    return how.descending ? -order : order;
}

// Fibonacci hashing: item data are often addresses, whose low bits repeat.
size_t SortRecordIndex::Slot(intptr_t data) const {
    // Keeps the top bits of the product, so the slot is always below the table size.
    return static_cast<size_t>((static_cast<uint64_t>(data) * 0x9E3779B97F4A7C15ull) >> shift_);
}

bool SortRecordIndex::Build(const SortRecord* records, int count) {
    // At least twice as many slots as records, so probing always meets an empty one: 3 records
    // give 8 slots and a shift of 61. Starting at 1 bit keeps the shift below 64.
    unsigned bits = 1;
    while ((size_t{1} << bits) < static_cast<size_t>(count) * 2) ++bits;
    slots_.assign(size_t{1} << bits, nullptr);
    shift_ = 64 - bits;
    const size_t mask = slots_.size() - 1;
    for (int i = 0; i < count; ++i) {
        size_t slot = Slot(records[i].savedData);
        while (slots_[slot]) {
            // Two items with the same data can't be told apart by it. The table is then only
            // partly filled and must not be used for the sort.
            if (slots_[slot]->savedData == records[i].savedData) return false;
            slot = (slot + 1) & mask;
        }
        slots_[slot] = &records[i];
    }
    return true;
}

const SortRecord* SortRecordIndex::Find(intptr_t data) const {
    // Before Build there are no slots, and the mask would wrap round to all ones.
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t slot = Slot(data); slots_[slot]; slot = (slot + 1) & mask)
        if (slots_[slot]->savedData == data) return slots_[slot];
    return nullptr;
}

int CompareSortItems(intptr_t a, intptr_t b, const SortComparison& how) {
    // Without an index the item data must already be record addresses, as PointItemsAtRecords
    // leaves them.
    const SortRecord* x = how.index ? how.index->Find(a) : reinterpret_cast<const SortRecord*>(a);
    const SortRecord* y = how.index ? how.index->Find(b) : reinterpret_cast<const SortRecord*>(b);
    if (!x || !y) return 0;  // not an item of this sort: nothing to order it by
    return CompareSortRecords(*x, *y, how);
}

// CompareStringW gives 1, 2 or 3 for less, equal or greater; its failure value 0 counts as equal.
int OrderFromCollation(int result) {
    switch (result) {
    case 1: return -1;
    case 3: return 1;
    default: return 0;
    }
}

// VarDecCmp counts from 0 instead: 0 is less, 1 equal, 2 greater.
int OrderFromDecimalCompare(long result) {
    switch (result) {
    case 0: return -1;
    case 2: return 1;
    default: return 0;
    }
}

uint32_t SortParseFlags(SortType type) {
    switch (type) {
    case SortDate: return kNoUserOverride | kDateValueOnly;
    case SortTime: return kNoUserOverride | kTimeValueOnly;
    default: return kNoUserOverride;
    }
}
