// How kanji are read inside runs of kanji, learned by the generator from the
// dictionary's own compounds: each compound's reading is cut into the
// readings its kanji have alone (with the first kana voiced after another
// kanji, 車 ぐるま, or the last one shortened before another, 学 がっ), and
// the pieces are counted by kanji and by place (first of the run, later, or
// after hiragana, the 物 of 乾き物).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "readings/reading_kind.h"

// A kanji's cost where the compounds never showed it so often.
inline constexpr int16_t NoCompoundCost = 30000;

// True when the kanji at place i of the n characters codes follows an ending
// in hiragana and is no stem itself: hiragana other than の, お or ご before
// it, a kanji or hiragana before that, and no hiragana after it (乾き物's 物,
// not お水's, 朝ご飯's or 春の海's).
bool KanjiAfterKana(const unsigned* codes, size_t i, size_t n);

struct LexiconWord {
    std::string_view surface, reading;  // Shift-JIS, the reading in hiragana
    bool plain;                         // false for names, whose readings follow no rule
};

struct LearnedReading {
    std::string reading;
    // Lower is likelier: as the first kanji of a compound, as a later one,
    // and after hiragana (the 物 of 乾き物 かわきもの).
    int16_t costFirst, costLater, costAfterKana;
    ReadingKind kind;  // the kind of reading its compounds pair it with
};

struct LearnedKanji {
    unsigned code;  // Shift-JIS
    std::vector<LearnedReading> readings;  // the likeliest few, likeliest first
};

// Kanji seen often enough in compounds, sorted by code. The readings a kanji
// may have come from the plain words of that kanji alone; the compounds are
// the plain words of two kanji or more.
std::vector<LearnedKanji> LearnCompoundReadings(const std::vector<LexiconWord>& words);
