// The on-style readings of single kanji from a kanji table in the Unicode
// character database's text format ("U+6C1B<TAB>kJapaneseOn<TAB>FUN"), for
// the kanji that the word list has no word of: the generator adds them so
// that a rare kanji (氛, 鷓鴣) is not left without a proposal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TableKanji {
    std::string kanji;                  // Shift-JIS, one kanji
    std::vector<std::string> readings;  // Shift-JIS hiragana, in the table's order
};

// Upper- or lower-case Hepburn romaji (SHUTSU, chou, HAKKA) as Shift-JIS
// hiragana; false for anything else.
bool RomajiToHiragana(std::string_view romaji, std::string& out);

// The kanji of the table that have a cp932 form, with their on readings
// that convert; other fields, comments and broken lines are skipped.
std::vector<TableKanji> ParseKanjiTable(std::string_view text);
