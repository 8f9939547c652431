/*
 * Turns a text table of kanji and romaji readings into Shift-JIS kanji with hiragana readings.
 * ParseKanjiTable walks the text line by line, converts the code point, and hands each
 * space-separated value to RomajiToHiragana, which matches syllables from left to right against
 * kSyllables. A value that fails to convert costs only itself; a kanji left with no reading is
 * dropped.
 */
#include "readings/kanji_table.h"

#include <cstdlib>

#include "readings/kanji.h"
#include "text/codepage.h"
#include "text/sjis.h"

namespace {

struct Syllable {
    const char* romaji;
    const char* kana;  // UTF-8
};

// Longest first where one spelling starts another (SHA before SHI before S).
const Syllable kSyllables[] = {
    {"kya", "きゃ"}, {"kyu", "きゅ"}, {"kyo", "きょ"}, {"gya", "ぎゃ"}, {"gyu", "ぎゅ"}, {"gyo", "ぎょ"},
    {"sha", "しゃ"}, {"shu", "しゅ"}, {"sho", "しょ"}, {"shi", "し"},   {"cha", "ちゃ"}, {"chu", "ちゅ"},
    {"cho", "ちょ"}, {"chi", "ち"},   {"tsu", "つ"},   {"nya", "にゃ"}, {"nyu", "にゅ"}, {"nyo", "にょ"},
    {"hya", "ひゃ"}, {"hyu", "ひゅ"}, {"hyo", "ひょ"}, {"mya", "みゃ"}, {"myu", "みゅ"}, {"myo", "みょ"},
    {"rya", "りゃ"}, {"ryu", "りゅ"}, {"ryo", "りょ"}, {"bya", "びゃ"}, {"byu", "びゅ"}, {"byo", "びょ"},
    {"pya", "ぴゃ"}, {"pyu", "ぴゅ"}, {"pyo", "ぴょ"}, {"ja", "じゃ"},   {"ju", "じゅ"},   {"jo", "じょ"},
    {"ji", "じ"},     {"fu", "ふ"},
    {"ka", "か"}, {"ki", "き"}, {"ku", "く"}, {"ke", "け"}, {"ko", "こ"},
    {"sa", "さ"}, {"su", "す"}, {"se", "せ"}, {"so", "そ"},
    {"ta", "た"}, {"te", "て"}, {"to", "と"},
    {"na", "な"}, {"ni", "に"}, {"nu", "ぬ"}, {"ne", "ね"}, {"no", "の"},
    {"ha", "は"}, {"hi", "ひ"}, {"he", "へ"}, {"ho", "ほ"},
    {"ma", "ま"}, {"mi", "み"}, {"mu", "む"}, {"me", "め"}, {"mo", "も"},
    {"ya", "や"}, {"yu", "ゆ"}, {"yo", "よ"},
    {"ra", "ら"}, {"ri", "り"}, {"ru", "る"}, {"re", "れ"}, {"ro", "ろ"},
    {"wa", "わ"}, {"wo", "を"},
    {"ga", "が"}, {"gi", "ぎ"}, {"gu", "ぐ"}, {"ge", "げ"}, {"go", "ご"},
    {"za", "ざ"}, {"zu", "ず"}, {"ze", "ぜ"}, {"zo", "ぞ"},
    {"da", "だ"}, {"de", "で"}, {"do", "ど"},
    {"ba", "ば"}, {"bi", "び"}, {"bu", "ぶ"}, {"be", "べ"}, {"bo", "ぼ"},
    {"pa", "ぱ"}, {"pi", "ぴ"}, {"pu", "ぷ"}, {"pe", "ぺ"}, {"po", "ぽ"},
    {"a", "あ"}, {"i", "い"}, {"u", "う"}, {"e", "え"}, {"o", "お"},
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWith(const std::string& text, size_t at, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i) {
        if (at + i >= text.size() || text[at + i] != prefix[i]) return false;
    }
    return true;
}

// Doubled letters of this set do not make a small tsu: in oo each o becomes its own お.
bool IsVowelOrY(char c) { return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o' || c == 'y'; }

}  // namespace

// Builds the kana as UTF-8 and converts it once at the end. FUN gives ふ from fu, then ん, as no
// syllable matches a final n. Until the whole text has matched, out is left alone; empty input
// clears it and returns false.
bool RomajiToHiragana(std::string_view romaji, std::string& out) {
    std::string text;
    for (char c : romaji) text += Lower(c);
    std::string utf8;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        // A doubled consonant is a small tsu (HAKKA はっか, ISSHO いっしょ).
        if (i + 1 < text.size() && text[i + 1] == c && c != 'n' && !IsVowelOrY(c)) {
            utf8 += "っ";
            // Only the first of the pair is used up; the second starts the next syllable, so HAKKA
            // goes on with ka.
            ++i;
            continue;
        }
        const Syllable* match = nullptr;
        for (const Syllable& s : kSyllables) {
            if (StartsWith(text, i, s.romaji)) {
                match = &s;
                break;
            }
        }
        if (match) {
            utf8 += match->kana;
            i += std::char_traits<char>::length(match->romaji);
        } else if (c == 'n') {  // ん before a consonant or at the end
            // Syllables were tried first, so the n of na never gets here; in nna the first n does,
            // and the second goes on as な.
            utf8 += "ん";
            ++i;
        } else {
            return false;
        }
    }
    out.clear();
    return !utf8.empty() && Utf8ToSjis(utf8, out);
}

std::vector<TableKanji> ParseKanjiTable(std::string_view text) {
    constexpr std::string_view Field = "\tkJapaneseOn\t";
    std::vector<TableKanji> out;
    while (!text.empty()) {
        size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t field = line.find(Field);
        if (line.size() < 3 || line.substr(0, 2) != "U+" || field == std::string_view::npos) continue;
        // The line starts with U+ and Field starts with a tab, so field is at least 2 and the
        // subtraction cannot wrap.
        std::string hex(line.substr(2, field - 2));
        char* end = nullptr;
        unsigned long code = std::strtoul(hex.c_str(), &end, 16);
        // Every kanji that cp932 has lies in the basic plane, outside the surrogates.
        if (hex.empty() || *end != '\0' || code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF)) continue;
        TableKanji kanji;
        std::u16string wide(1, static_cast<char16_t>(code));
        if (!Utf16ToSjis(wide, kanji.kanji) || kanji.kanji.size() != 2 || !IsKanjiCode(SjisCharCode(kanji.kanji, 0))) {
            continue;
        }
        std::string_view values = line.substr(field + Field.size());
        while (!values.empty()) {
            size_t space = values.find(' ');
            std::string_view value = values.substr(0, space);
            values = space == std::string_view::npos ? std::string_view() : values.substr(space + 1);
            std::string reading;
            // Two spaces in a row give an empty value, which RomajiToHiragana refuses, so no empty
            // reading is stored.
            if (RomajiToHiragana(value, reading)) kanji.readings.push_back(std::move(reading));
        }
        if (!kanji.readings.empty()) out.push_back(std::move(kanji));
    }
    return out;
}
