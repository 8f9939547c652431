// Shift-JIS (code page 932) character rules. Every string inside the program
// is a byte string in this code page; nothing here may split a double-byte
// character or match at its second byte.
#pragma once

#include <cstddef>
#include <string_view>

inline bool IsSjisLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool IsSjisTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Bytes taken by the character that starts at s[pos]: 2 for a lead byte
// followed by a trail byte, else 1. pos must be inside s.
size_t SjisCharLength(std::string_view s, size_t pos);

// The character at s[pos] as a code: the byte itself, or lead << 8 | trail.
unsigned SjisCharCode(std::string_view s, size_t pos);

inline bool IsHiraganaCode(unsigned c) { return c >= 0x829F && c <= 0x82F1; }
inline bool IsKatakanaCode(unsigned c) { return c >= 0x8340 && c <= 0x8396 && c != 0x837F; }
// Hiragana, "、" and "。" separate the kanji runs of a ruby base.
inline bool IsSeparatorCode(unsigned c) { return IsHiraganaCode(c) || c == 0x8141 || c == 0x8142; }

// Expected byte length of a reading: 1 per single-byte character, 2 per kana,
// 4 per other double-byte character.
unsigned SjisCharWeight(unsigned code);
unsigned SjisTextWeight(std::string_view s);

// Longest prefix of s of at most maxBytes bytes that ends on a character boundary.
size_t SjisCutLength(std::string_view s, size_t maxBytes);

// True when pos is the start of a character of s (pos == s.size() counts).
bool IsSjisCharStart(std::string_view s, size_t pos);

// First occurrence of needle in hay at or after byte offset from, starting only
// at character starts of hay; npos when absent. from must be a character start.
size_t SjisFind(std::string_view hay, std::string_view needle, size_t from = 0);
inline bool SjisContains(std::string_view hay, std::string_view needle) {
    return SjisFind(hay, needle) != std::string_view::npos;
}

// Offset of the last backslash of s that is a character of its own (not the
// second byte of a double-byte character); npos when there is none.
size_t SjisLastBackslash(std::string_view s);

// Like SjisLastBackslash but also accepts '/', which both file systems take as
// a folder separator.
size_t SjisLastPathSeparator(std::string_view s);
