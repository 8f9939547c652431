/*
 * Decides whether the list shows an entry, first under the filter view's conditions and then under
 * the search box's text. Both tests rest on SjisContains and keep no state.
 */
#include "entrylist/filter.h"

#include <cstring>
#include <string_view>

#include "dict/entry_store.h"
#include "text/sjis.h"

std::string_view FilterText(const char (&text)[FilterTextSize]) { return {text, strnlen(text, FilterTextSize)}; }

namespace {

// An empty text passes even when switched on; a null field fails only once a real text is asked
// for.
bool TextConditionHolds(int32_t on, const char (&text)[FilterTextSize], const char* field) {
    std::string_view needle = FilterText(text);
    if (!on || needle.empty()) return true;
    return field && SjisContains(field, needle);
}

// "Yes" (no = 0) keeps the entries that have the flag, "No" those without.
bool FlagConditionHolds(int32_t on, int32_t no, int32_t flags, int32_t flag) {
    if (!on) return true;
    // Reduced to 0 or 1 because it is compared with no: a raw mask value of 4 would differ from 1
    // and pass under "No".
    int32_t has = (flags & flag) ? 1 : 0;
    return has != no;
}

}  // namespace

bool FilterPasses(const FilterState& filter, const Entry& entry) {
    return TextConditionHolds(filter.keyOn, filter.keyText, entry.key) &&
           TextConditionHolds(filter.rubyOn, filter.rubyText, entry.ruby) &&
           FlagConditionHolds(filter.directOn, filter.directNo, entry.flags, FlagDirect) &&
           FlagConditionHolds(filter.everyTimeOn, filter.everyTimeNo, entry.flags, FlagEveryTime);
}

bool SearchPasses(const SearchText& search, const Entry& entry) {
    if (!search.matchable) return false;
    if (search.text.empty()) return true;
    return SjisContains(entry.key, search.text) || SjisContains(entry.ruby, search.text);
}

// Going from "ab" to "abc" gives true: what contains the longer text contains the shorter. An
// unmatchable narrower shows no rows, so any rows can be cut down to it, while an unmatchable
// wider leaves none to cut.
bool SearchNarrows(const SearchText& wider, const SearchText& narrower) {
    if (!narrower.matchable) return true;
    if (!wider.matchable) return false;
    return SjisContains(narrower.text, wider.text);
}
