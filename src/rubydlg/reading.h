// Readings for the ruby dialog's annotation field: what the input method
// offers for a key, normalised to full-width hiragana, and a reading built
// piece by piece when it offers none for the whole key.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/kana.h"

// The source of readings: for a Shift-JIS text, the readings the input method
// offers for its reverse conversion, in its own order, as Shift-JIS texts.
struct ReadingService {
    void (*readings)(void* context, std::string_view text, std::vector<std::string>& out);
    void* context;
};

// A candidate list is a run of NUL-terminated Shift-JIS texts ended by an
// empty one (an extra NUL).
enum : size_t { CandidateListSize = 4096 };
enum : int { MaxCandidates = 256 };

// Asks the service for text and writes at most maxCount of its readings, each
// in full-width hiragana, as a candidate list into dest (size bytes); a
// katakana word holding ヴ, ヵ or ヶ, which have no hiragana form, stays
// katakana as a whole, also where the service gave it half in hiragana
// (text's ヴァイオリン read as ヴぁいおりん). Readings
// are cut so that the list still ends inside dest; dest always receives a
// list, the empty one when nothing was offered. Returns the readings written.
int ReverseConvert(const ReadingService& service, std::string_view text, char* dest, size_t size, int maxCount);

// The candidate list for key (CandidateListSize bytes into dest): the input
// method's readings of the whole key, then the dictionary's that are not
// among them; when neither offers any and the key holds kana, one reading
// made of the key's hiragana runs and the input method's first reading of
// each run between them, at most maxStringLen bytes long.
void ReadingCandidates(const ReadingService& ime, const ReadingService& dictionary, std::string_view key,
                       size_t maxStringLen, char* dest);

// The built-in reading dictionary as a source of readings; one that offers
// nothing when the dictionary is absent or not open.
struct ReadingDictionary;
ReadingService DictionaryReadingService(const ReadingDictionary* dictionary);

// The texts of a candidate list, in order.
std::vector<std::string_view> CandidateListItems(const char* list);

// The items a choice list shows for texts: each cut to maxStringLen bytes at
// a character boundary, with later copies of an item left out.
std::vector<std::string> ChoiceItems(const std::vector<std::string_view>& texts, size_t maxStringLen);
