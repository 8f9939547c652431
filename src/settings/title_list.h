// The title field's list of open windows: how a window's title is cut to an
// entry, and which entries count as one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The longest entry, as the title field holds at most this many bytes.
enum : size_t { ListedTitleMaxBytes = 255 };

// The entry for a window title (Shift-JIS) under the match choice shown on
// screen (the MatchType index). A suffix match compares a title's end, so a
// title of 256 bytes or more gives its last 255 bytes; every other choice
// gives the first 255. Either way a double-byte character that the cut would
// halve is left out whole.
std::string ListedTitle(std::string_view title, int matchIndex);

// Equal when the texts differ at most in letter case: ASCII letters and the
// double-byte Latin, Greek and Cyrillic letters of code page 932. Compared
// character by character, so a trail byte that looks like a letter is never
// folded.
bool SameTitleIgnoringCase(std::string_view a, std::string_view b);

// Appends the entry unless the list holds one equal to it ignoring case; the
// first of such entries stays. Returns whether it was appended.
bool AddUniqueTitle(std::vector<std::string>& list, std::string entry);
