// Kana rules of the program's readings: full-width forms of ASCII and
// half-width katakana, and katakana turned into hiragana.
#pragma once

#include <cstddef>
#include <string_view>

// Writes source into dest (room bytes, terminator included) with printable
// ASCII and half-width katakana turned into their full-width forms; ｶﾞ and ﾊﾟ
// are combined into one character. Stops early when the next character no
// longer fits with its terminator. Returns the bytes written, NUL not counted.
size_t ToFullWidth(std::string_view source, char* dest, size_t room);

// Turns the katakana of a NUL-terminated text into hiragana in place; ヴ, ヵ,
// ヶ and the long-vowel mark stay.
void KatakanaToHiragana(char* text);

// Rows of the plain hiragana that take the voicing marks: か to こ, さ to そ,
// た to と (not っ), は to ほ; None for every other character.
enum class KanaRow { None, K, S, T, H };
KanaRow VoiceableRow(unsigned code);

// The voiced form of a plain hiragana of those rows (か → が, つ → づ, は → ば);
// code itself for any other character. With semi, the h row's half-voiced
// form (は → ぱ).
unsigned VoicedKana(unsigned code, bool semi = false);
