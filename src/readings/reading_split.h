// The cheapest splits of a key into words of the reading dictionary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "readings/reading_dictionary.h"

// How many different split readings a key that is no word gets.
inline constexpr size_t SplitProposalsForUnknown = 5;

// Adds the readings of the cheapest splits of key to out, best first: at most
// proposals different ones, none that would leave a kanji unread. Kana and
// other characters no word covers stand for themselves; numbers are read
// whole, with the sound changes before a counter; a word after another may
// be read voiced; 々 repeats the kanji before it. Without keyAsWord, a word
// that is the whole key is left out.
void SplitReadings(const ReadingDictionary& d, std::string_view key, size_t proposals, std::vector<std::string>& out,
                   bool keyAsWord = true);
