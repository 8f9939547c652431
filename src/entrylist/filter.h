// The conditions of the list's filter view and of its search box, and the
// test of one entry against them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct Entry;

// Each text holds at most FilterTextMax bytes and its NUL.
enum : size_t { FilterTextSize = 204, FilterTextMax = 200 };

// The filter's conditions for the whole run, never saved. All zero (no
// condition, empty texts, "Yes" for both flags) until the filter dialog is
// first confirmed.
struct FilterState {
    int32_t keyOn;                 // the key must contain keyText
    char keyText[FilterTextSize];
    int32_t rubyOn;                // the ruby string must contain rubyText
    char rubyText[FilterTextSize];
    int32_t directOn;
    int32_t directNo;              // 0: entries with FlagDirect, 1: entries without it
    int32_t everyTimeOn;
    int32_t everyTimeNo;           // 0: entries with FlagEveryTime, 1: entries without it
};

// One of the two texts; a buffer that lost its NUL still ends at its end.
std::string_view FilterText(const char (&text)[FilterTextSize]);

// Whether the filter view shows the entry. The conditions combine with AND;
// an empty text asks for nothing. Containment is byte-exact and a match
// begins only at a character start of the entry's string, never at the
// second byte of a double-byte character.
bool FilterPasses(const FilterState& filter, const Entry& entry);

// The search box's text, Shift-JIS, which a shown entry's key or ruby string
// contains (the same containment as the filter's); an empty text asks for
// nothing. A text that has no Shift-JIS form (matchable false) matches no
// entry.
struct SearchText {
    std::string text;
    bool matchable = true;
};
bool SearchPasses(const SearchText& search, const Entry& entry);
// Whether every entry that passes wider also passes narrower, so that the
// rows of the one can be cut down to those of the other without a walk.
bool SearchNarrows(const SearchText& wider, const SearchText& narrower);
