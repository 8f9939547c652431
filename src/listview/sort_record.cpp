#include "listview/sort_record.h"

#include "text/sjis.h"

namespace {

// No user overrides of the locale settings; date only; time only.
constexpr uint32_t kNoUserOverride = 0x80000000u;
constexpr uint32_t kDateValueOnly = 0x2u;
constexpr uint32_t kTimeValueOnly = 0x1u;

template <typename T>
int CompareValues(T a, T b) {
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
    default: return 0;
    }
}

}  // namespace

size_t SortKeyLength(std::string_view sjis) { return SjisCutLength(sjis, kSortKeyBytes); }

int CompareSortRecords(const SortRecord& a, const SortRecord& b, const SortComparison& how) {
    int order = AscendingOrder(a, b, how);
    return how.descending ? -order : order;
}

int OrderFromCollation(int result) {
    switch (result) {
    case 1: return -1;
    case 3: return 1;
    default: return 0;
    }
}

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
