#include "readings/numbers.h"

#include <utility>

#include "readings/reading_kind.h"
#include "text/kana.h"
#include "text/sjis.h"

namespace {

// Readings in Shift-JIS.
const char* const kUnits[10] = {
    "\x82\xba\x82\xeb",          // ぜろ
    "\x82\xa2\x82\xbf",          // いち
    "\x82\xc9",                  // に
    "\x82\xb3\x82\xf1",          // さん
    "\x82\xe6\x82\xf1",          // よん
    "\x82\xb2",                  // ご
    "\x82\xeb\x82\xad",          // ろく
    "\x82\xc8\x82\xc8",          // なな
    "\x82\xcd\x82\xbf",          // はち
    "\x82\xab\x82\xe3\x82\xa4",  // きゅう
};
constexpr char kJuu[] = "\x82\xb6\x82\xe3\x82\xa4";   // じゅう
constexpr char kHyaku[] = "\x82\xd0\x82\xe1\x82\xad"; // ひゃく
constexpr char kSen[] = "\x82\xb9\x82\xf1";           // せん
constexpr char kSmallTsu[] = "\x82\xc1";              // っ
constexpr char kTsu[] = "\x82\xc2";                   // つ

// Numerals as read before the counter つ: いち ひと, に ふた, さん み, ...
const std::pair<const char*, const char*> kNativeStems[] = {
    {"\x82\xa2\x82\xbf", "\x82\xd0\x82\xc6"},          // いち ひと
    {"\x82\xc9", "\x82\xd3\x82\xbd"},                  // に ふた
    {"\x82\xb3\x82\xf1", "\x82\xdd"},                  // さん み
    {"\x82\xe6\x82\xf1", "\x82\xe6"},                  // よん よ
    {"\x82\xb5", "\x82\xe6"},                          // し よ
    {"\x82\xb2", "\x82\xa2\x82\xc2"},                  // ご いつ
    {"\x82\xeb\x82\xad", "\x82\xde"},                  // ろく む
    {"\x82\xb5\x82\xbf", "\x82\xc8\x82\xc8"},          // しち なな
    {"\x82\xcd\x82\xbf", "\x82\xe2"},                  // はち や
    {"\x82\xab\x82\xe3\x82\xa4", "\x82\xb1\x82\xb1\x82\xcc"},  // きゅう ここの
    {"\x82\xad", "\x82\xb1\x82\xb1\x82\xcc"},          // く ここの
};

// Kanji numerals: 〇 一 二 三 四 五 六 七 八 九, then 十 百 千 万 億 兆.
const unsigned kKanjiDigits[10] = {0x815A, 0x88EA, 0x93F1, 0x8E4F, 0x8E6C, 0x8CDC, 0x985A, 0x8EB5, 0x94AA, 0x8BE3};
const char* const kDigitKanji[10] = {"\x81\x5a", "\x88\xea", "\x93\xf1", "\x8e\x4f", "\x8e\x6c",
                                     "\x8c\xdc", "\x98\x5a", "\x8e\xb5", "\x94\xaa", "\x8b\xe3"};
const char* const kTenKanji = "\x8f\x5c", *const kHundredKanji = "\x95\x53", *const kThousandKanji = "\x90\xe7";
const char* const kGroupKanji[4] = {"", "\x96\x9c", "\x89\xad", "\x92\x9b"};  // 万 億 兆

int ArabicDigit(unsigned code) {
    if (code >= '0' && code <= '9') return static_cast<int>(code - '0');
    if (code >= 0x824F && code <= 0x8258) return static_cast<int>(code - 0x824F);
    return -1;
}

int DigitValue(unsigned code) {
    int d = ArabicDigit(code);
    if (d >= 0) return d;
    for (int i = 0; i < 10; ++i) {
        if (kKanjiDigits[i] == code) return i;
    }
    return -1;
}

// 十 百 千 within a group of four digits.
uint64_t SmallMultiplier(unsigned code) {
    return code == 0x8F5C ? 10 : code == 0x9553 ? 100 : code == 0x90E7 ? 1000 : 0;
}

// 万 億 兆 between groups.
uint64_t GroupMultiplier(unsigned code) {
    return code == 0x969C ? 10000ull : code == 0x89AD ? 100000000ull : code == 0x929B ? 1000000000000ull : 0;
}

constexpr uint64_t kLimit = 10000000000000000ull;  // 10^16

// Reading of 1..9999.
std::string GroupReading(unsigned n) {
    std::string r;
    unsigned thousands = n / 1000, hundreds = n / 100 % 10, tens = n / 10 % 10, units = n % 10;
    if (thousands == 1) r += kSen;
    else if (thousands == 3) r += "\x82\xb3\x82\xf1\x82\xba\x82\xf1";  // さんぜん
    else if (thousands == 8) r += "\x82\xcd\x82\xc1\x82\xb9\x82\xf1";  // はっせん
    else if (thousands) r += std::string(kUnits[thousands]) + kSen;
    if (hundreds == 1) r += kHyaku;
    else if (hundreds == 3) r += "\x82\xb3\x82\xf1\x82\xd1\x82\xe1\x82\xad";  // さんびゃく
    else if (hundreds == 6) r += "\x82\xeb\x82\xc1\x82\xd2\x82\xe1\x82\xad";  // ろっぴゃく
    else if (hundreds == 8) r += "\x82\xcd\x82\xc1\x82\xd2\x82\xe1\x82\xad";  // はっぴゃく
    else if (hundreds) r += std::string(kUnits[hundreds]) + kHyaku;
    if (tens == 1) r += kJuu;
    else if (tens) r += std::string(kUnits[tens]) + kJuu;
    if (units) r += kUnits[units];
    return r;
}

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Replaces the last character of s (a double-byte one) by っ.
void EndWithSmallTsu(std::string& s) { s.replace(s.size() - 2, 2, kSmallTsu); }

// Voices (は → ば) or half-voices (は → ぱ) the first character of s, an h-row kana.
void ShiftFirst(std::string& s, bool semi) { s[1] = static_cast<char>(VoicedKana(SjisCharCode(s, 0), semi) & 0xFF); }

// 四 is よ before the counters read じ, にん, ねん and えん (四時 よじ, 四人
// よにん, 四年 よねん), 九 and 七 are く and しち before じ (九時 くじ, 七時
// しちじ).
void ShortenBeforeCounter(std::string& number, std::string_view counter) {
    constexpr std::string_view Ji = "\x82\xb6", Nin = "\x82\xc9\x82\xf1", Nen = "\x82\xcb\x82\xf1",
                               En = "\x82\xa6\x82\xf1";  // じ にん ねん えん
    bool ji = counter.substr(0, Ji.size()) == Ji;
    if (EndsWith(number, kUnits[4])) {
        for (std::string_view start : {Ji, Nin, Nen, En}) {
            if (counter.substr(0, start.size()) == start) {
                number.erase(number.size() - 2);  // よん → よ
                return;
            }
        }
    } else if (ji && EndsWith(number, kUnits[9])) {
        number.replace(number.size() - 6, 6, "\x82\xad");  // きゅう → く
    } else if (ji && EndsWith(number, kUnits[7])) {
        number.replace(number.size() - 4, 4, "\x82\xb5\x82\xbf");  // なな → しち
    }
}

}  // namespace

size_t NumeralRunLength(std::string_view text, size_t pos) {
    size_t end = pos;
    while (end < text.size()) {
        unsigned code = SjisCharCode(text, end);
        if (DigitValue(code) < 0 && !SmallMultiplier(code) && !GroupMultiplier(code)) break;
        end += SjisCharLength(text, end);
    }
    return end - pos;
}

bool HasArabicDigit(std::string_view run) {
    for (size_t i = 0; i < run.size(); i += SjisCharLength(run, i)) {
        if (ArabicDigit(SjisCharCode(run, i)) >= 0) return true;
    }
    return false;
}

bool NumeralValue(std::string_view run, uint64_t& value) {
    uint64_t total = 0, group = 0;
    bool haveDigits = false;
    uint64_t digits = 0;  // digits read since the last multiplier
    bool any = false;
    for (size_t i = 0; i < run.size(); i += SjisCharLength(run, i)) {
        unsigned code = SjisCharCode(run, i);
        int d = DigitValue(code);
        if (d >= 0) {
            digits = digits * 10 + static_cast<uint64_t>(d);
            if (digits >= kLimit) return false;
            haveDigits = true;
        } else if (uint64_t m = SmallMultiplier(code)) {
            if (haveDigits && digits == 0) return false;  // 〇十
            group += (haveDigits ? digits : 1) * m;
            haveDigits = false;
            digits = 0;
        } else if (uint64_t g = GroupMultiplier(code)) {
            uint64_t part = group + digits;
            if (part == 0 && !haveDigits && group == 0) part = 1;  // 万 alone is 10000
            if (part >= 10000 && !(part < kLimit / g)) return false;
            total += part * g;
            if (total >= kLimit) return false;
            group = 0;
            digits = 0;
            haveDigits = false;
        } else {
            return false;
        }
        any = true;
    }
    value = total + group + digits;
    return any && value < kLimit;
}

std::string NumberReading(uint64_t n) {
    if (n == 0) return kUnits[0];
    std::string r;
    const uint64_t groups[4] = {1000000000000ull, 100000000ull, 10000ull, 1};
    const char* const names[4] = {"\x82\xbf\x82\xe5\x82\xa4", "\x82\xa8\x82\xad", "\x82\xdc\x82\xf1", ""};  // ちょう おく まん
    for (int g = 0; g < 4; ++g) {
        unsigned part = static_cast<unsigned>(n / groups[g] % 10000);
        if (part == 0) continue;
        std::string reading = GroupReading(part);
        // 一兆 いっちょう, 八兆 はっちょう, 十兆 じゅっちょう.
        if (g == 0 && (EndsWith(reading, kUnits[1]) || EndsWith(reading, kUnits[8]))) EndWithSmallTsu(reading);
        if (g == 0 && EndsWith(reading, kJuu)) reading.replace(reading.size() - 2, 2, kSmallTsu);
        r += reading + names[g];
    }
    return r;
}

bool DigitsAsKanji(std::string_view text, std::string& out) {
    std::string result;
    bool changed = false;
    for (size_t i = 0; i < text.size();) {
        size_t end = i;
        uint64_t n = 0;
        while (end < text.size() && ArabicDigit(SjisCharCode(text, end)) >= 0) {
            n = n * 10 + static_cast<uint64_t>(ArabicDigit(SjisCharCode(text, end)));
            if (n >= kLimit) return false;
            end += SjisCharLength(text, end);
        }
        if (end == i) {
            size_t len = SjisCharLength(text, i);
            result.append(text.substr(i, len));
            i += len;
            continue;
        }
        // Kanji numerals with multipliers: 2024 → 二千二十四.
        std::string kanji;
        if (n == 0) kanji = kDigitKanji[0];
        const uint64_t groups[4] = {1000000000000ull, 100000000ull, 10000ull, 1};
        for (int g = 0; g < 4; ++g) {
            unsigned part = static_cast<unsigned>(n / groups[g] % 10000);
            if (part == 0) continue;
            const unsigned scale[4] = {1000, 100, 10, 1};
            const char* const mark[4] = {kThousandKanji, kHundredKanji, kTenKanji, ""};
            for (int s = 0; s < 4; ++s) {
                unsigned d = part / scale[s] % 10;
                if (d == 0) continue;
                if (d != 1 || s == 3) kanji += kDigitKanji[d];
                kanji += mark[s];
            }
            kanji += kGroupKanji[3 - g];
        }
        result += kanji;
        changed = true;
        i = end;
    }
    if (changed) out = result;
    return changed;
}

void JoinCounter(std::string& number, std::string& counter) { JoinNumber(number, counter, true); }

void JoinNumber(std::string& number, std::string& next, bool isCounter) {
    if (number.size() < 2 || next.size() < 2) return;
    // A counter of things read つ takes the native numerals (二つ折り ふたつおり;
    // not 通 つう or 対 つい).
    if (isCounter && next.compare(0, 2, kTsu) == 0 && KindOf(next) != ReadingKind::OnStyle) {
        for (const auto& [on, native] : kNativeStems) {
            if (number == on) {
                number = native;
                return;
            }
        }
    }
    if (isCounter) ShortenBeforeCounter(number, next);
    KanaRow row = VoiceableRow(SjisCharCode(next, 0));
    if (row == KanaRow::None) return;
    bool one = EndsWith(number, kUnits[1]), six = EndsWith(number, kUnits[6]), eight = EndsWith(number, kUnits[8]);
    bool ten = EndsWith(number, kJuu), hundred = EndsWith(number, kHyaku);
    bool three = EndsWith(number, kUnits[3]) || EndsWith(number, "\x82\xc8\x82\xf1");  // さん, なん
    bool geminate = one || eight || ten || ((six || hundred) && (row == KanaRow::K || row == KanaRow::H));
    if (geminate) {
        EndWithSmallTsu(number);  // いち → いっ, じゅう → じゅっ
        if (row == KanaRow::H) ShiftFirst(next, true);
    } else if (three && row == KanaRow::H && isCounter) {
        ShiftFirst(next, false);
    }
}

bool ToNativeNumeral(std::string& number) {
    if (number != kUnits[1]) return false;
    number = "\x82\xd0\x82\xc6";  // ひと
    return true;
}

void ShortenCountedForm(std::string& counted) {
    static const std::string ending = std::string(kSmallTsu) + kTsu;
    if (counted.size() > ending.size() && EndsWith(counted, ending)) counted.erase(counted.size() - 4, 2);
}
