// Cutting the key's tail in the ruby dialog: the last characters of a
// captured key can be left out of the dictionary key and written after the
// notation instead; with the ruby kind the reading follows them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

size_t SjisCharCount(std::string_view s);

// The key split before its last tailChars characters (all of it when there
// are fewer).
struct KeySplit {
    std::string_view head;
    std::string_view tail;
};
KeySplit SplitKeyTail(std::string_view key, int tailChars);

// A change of the cut count by delta from position, clamped to 0 .. n - 1
// for a key of n characters. With adjustReading, the one character that
// moves between key and tail is taken off or put back on the end of the
// reading: put back only when the result stays within maxStringLen bytes,
// taken off only when the reading ends with it.
struct CutCountChange {
    int cutCount;          // the new cut count
    bool changed;          // it differs from the old one
    bool readingChanged;
    std::string reading;   // the new reading when readingChanged
};
CutCountChange ChangeCutCount(std::string_view key, int cutCount, int position, int delta, bool adjustReading,
                              std::string_view reading, size_t maxStringLen);
