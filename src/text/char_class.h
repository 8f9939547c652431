// The classes of characters that readers of the e-text notation tell apart.
// A ruby written without "｜" takes as its base the run of characters of one
// class right before "《", so whether a base needs the bar depends on the
// class of its first character and of the character before it.
#pragma once

#include <string_view>

enum class CharClass {
    Kanji,           // kanji and 々 〆 〇 ヶ ※ 仝
    Hiragana,        // with the iteration marks ゝ ゞ
    Katakana,        // with ヽ ヾ and the long-vowel mark ー
    FullWidthAlnum,  // full-width digits and Latin letters, Greek and Cyrillic letters
    HalfWidthAlnum,  // ASCII digits and letters
    Other,           // everything else: no ruby base is read from it
};

// The class of a Shift-JIS character code (the byte itself, or lead << 8 | trail).
CharClass ClassOfCode(unsigned code);

// The class of the character that starts at s[pos]; pos must be inside s.
CharClass ClassAt(std::string_view s, size_t pos);

// The class of the last character of s; Other for an empty text.
CharClass ClassOfLast(std::string_view s);

// The class every character of s has; Other for an empty text or one that
// mixes classes.
CharClass UniformClass(std::string_view s);
