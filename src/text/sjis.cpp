/*
 * Walks Shift-JIS text one character at a time, SjisCharLength giving the size of each step.
 * Weighing, cutting, searching and boundary tests share that walk because a trail byte can equal
 * an ASCII character such as the backslash (0x5C). No state is kept between calls.
 */
#include "text/sjis.h"

size_t SjisCharLength(std::string_view s, size_t pos) {
    // The bound is tested first, so a lead byte that ends the text counts as one byte and nothing
    // past the end is read.
    if (pos + 1 < s.size() && IsSjisLeadByte(static_cast<unsigned char>(s[pos])) &&
        IsSjisTrailByte(static_cast<unsigned char>(s[pos + 1])))
        return 2;
    return 1;
}

unsigned SjisCharCode(std::string_view s, size_t pos) {
    unsigned first = static_cast<unsigned char>(s[pos]);
    if (SjisCharLength(s, pos) == 2) return first << 8 | static_cast<unsigned char>(s[pos + 1]);
    return first;
}

unsigned SjisCharWeight(unsigned code) {
    if (code < 0x100) return 1;
    if (IsHiraganaCode(code) || IsKatakanaCode(code)) return 2;
    return 4;
}

unsigned SjisTextWeight(std::string_view s) {
    unsigned weight = 0;
    for (size_t i = 0; i < s.size(); i += SjisCharLength(s, i)) weight += SjisCharWeight(SjisCharCode(s, i));
    return weight;
}

size_t SjisCutLength(std::string_view s, size_t maxBytes) {
    if (s.size() <= maxBytes) return s.size();
    size_t i = 0;
    while (i < s.size()) {
        size_t next = i + SjisCharLength(s, i);
        // With two double-byte characters and maxBytes 3, i reaches 2, next would be 4, and the
        // result is 2.
        if (next > maxBytes) break;
        i = next;
    }
    return i;
}

bool IsSjisCharStart(std::string_view s, size_t pos) {
    if (pos > s.size()) return false;
    size_t i = 0;
    while (i < pos) i += SjisCharLength(s, i);
    // For the bytes 83 5C and pos 1 the walk steps from 0 to 2, so the answer is false.
    return i == pos;
}

size_t SjisFind(std::string_view hay, std::string_view needle, size_t from) {
    for (size_t i = from; i + needle.size() <= hay.size(); i += SjisCharLength(hay, i)) {
        if (hay.compare(i, needle.size(), needle) == 0) return i;
    }
    return std::string_view::npos;
}

static size_t LastOf(std::string_view s, bool slashToo) {
    size_t found = std::string_view::npos;
    for (size_t i = 0; i < s.size(); i += SjisCharLength(s, i)) {
        char c = s[i];
        if (c == '\\' || (slashToo && c == '/')) found = i;
    }
    return found;
}

size_t SjisLastBackslash(std::string_view s) { return LastOf(s, false); }
size_t SjisLastPathSeparator(std::string_view s) { return LastOf(s, true); }
