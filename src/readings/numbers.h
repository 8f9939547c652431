// Numbers in keys: runs of digits (ASCII, full-width) and kanji numerals
// (〇 to 九, 十 百 千 万 億 兆), their readings, and the sound changes
// where a counter follows (一本 いっぽん, 三本 さんぼん, 六回 ろっかい).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Bytes of the run of numeral characters at pos; 0 when there is none.
size_t NumeralRunLength(std::string_view text, size_t pos);

// The value of a run of numeral characters: positional digits (一九八四,
// 2024) or with the multipliers (三百二十, 5万). False when the run is no
// well-formed number or above 10^16.
bool NumeralValue(std::string_view run, uint64_t& value);

// True when the run holds an ASCII or full-width digit.
bool HasArabicDigit(std::string_view run);

// The reading of n in hiragana: 300 さんびゃく, 8000 はっせん, 10^12 いっちょう.
std::string NumberReading(uint64_t n);

// text with each run of ASCII or full-width digits written in kanji
// numerals (20 → 二十, 1 → 一); false, out unchanged, when it has none or a
// run is too long to read.
bool DigitsAsKanji(std::string_view text, std::string& out);

// The readings of a numeral followed by a counter, changed in place as
// spoken: いち + ほん → いっ + ぽん, さん + ほん → さん + ぼん, に + つおり →
// ふた + つおり, よん + じ → よ + じ, きゅう + じ → く + じ.
void JoinCounter(std::string& number, std::string& counter);
// The same before a word read on-style that is no counter: only the
// shortening (一試合 いっしあい, 六法 ろっぽう), no voicing after さん.
void JoinNumber(std::string& number, std::string& next, bool isCounter);
// Three, four, six and eight counted with つ shorten before a word (三つ編み
// みつあみ, 四つ角 よつかど): みっつ → みつ; anything else stays.
void ShortenCountedForm(std::string& counted);
// One before a word read kun-style that is no counter takes its native form
// (一働き ひとはたらき, but 一割 いちわり): いち → ひと; false, number
// unchanged, for any other numeral.
bool ToNativeNumeral(std::string& number);
