// Lookup in the reading dictionary: a key found whole gives its readings
// ranked as a word standing alone, then the readings of its cheapest splits.
#include <algorithm>

#include "readings/dictionary_rows.h"
#include "readings/kanji.h"
#include "readings/numbers.h"
#include "readings/reading_dictionary.h"
#include "readings/reading_split.h"
#include "text/sjis.h"

namespace {

// A lone kanji is rarely meant as the stem of a verb or adjective form; a
// word standing alone is rarely a prefix or suffix, or a name.
constexpr int LoneStemPenalty = 8000;
constexpr int AloneAffixPenalty = 1500;
constexpr int AloneNamePenalty = 4000;
// A word standing alone is rarely read in its voiced form (塚 づか).
constexpr int InitialVoicedPenalty = 3000;
// After the readings of a key found whole, fewer splits are worth showing.
constexpr size_t SplitProposalsAfterWhole = 2;

// Readings of the key as one word, each ranked by its cost standing alone.
void WholeWordReadings(const ReadingDictionary& d, std::string_view key, std::vector<std::string>& out) {
    uint32_t index;
    if (!FindSurface(d, key, index)) return;
    const SurfaceRow& s = d.surfaces[index];
    bool loneKanji = key.size() == 2 && IsKanjiCode(SjisCharCode(key, 0));
    std::vector<std::pair<long, uint32_t>> ranked;
    for (uint32_t i = s.firstRecord; i < s.firstRecord + s.recordCount; ++i) {
        const RecordRow& r = d.records[i];
        long cost = long(r.cost) + Connection(d, 0, r.left) + Connection(d, r.right, 0);
        if (loneKanji && (r.flags & FlagInflected)) cost += LoneStemPenalty;
        if (r.flags & FlagAffix) cost += AloneAffixPenalty;
        if (r.flags & FlagProperNoun) cost += AloneNamePenalty;
        if (VoicedFormOfAnother(d, s, ReadingText(d, r))) cost += InitialVoicedPenalty;
        ranked.emplace_back(cost, i);
    }
    std::stable_sort(ranked.begin(), ranked.end());
    // Of the cheapest readings, if several cost the same, the one the key
    // reads as split into other words comes first (濾紙 ろし, not こしがみ).
    if (ranked.size() > 1 && ranked[1].first == ranked[0].first) {
        std::vector<std::string> split;
        SplitReadings(d, key, 1, split, false);
        for (size_t k = 1; !split.empty() && k < ranked.size() && ranked[k].first == ranked[0].first; ++k) {
            if (ReadingText(d, d.records[ranked[k].second]) == split[0]) {
                std::rotate(ranked.begin(), ranked.begin() + long(k), ranked.begin() + long(k) + 1);
                break;
            }
        }
    }
    for (const auto& [cost, i] : ranked) AddUnique(out, ReadingText(d, d.records[i]));
}

// True when the surface at index has a word of its own: not only names,
// verb forms or readings the compiler added (國 as the name くに).
bool HasOwnWord(const ReadingDictionary& d, uint32_t index) {
    const SurfaceRow& s = d.surfaces[index];
    for (uint32_t i = s.firstRecord; i < s.firstRecord + s.recordCount; ++i) {
        if (!(d.records[i].flags & (FlagProperNoun | FlagVerbal | FlagCompound))) return true;
    }
    return false;
}

// key with each old kanji written in its new form; with onlyUnknown, only
// those the dictionary has no word of alone (點 as 点, 單獨 as 単独, 實驗 as
// 実験; 龍, a word of its own, stays).
std::string NewForms(const ReadingDictionary& d, std::string_view key, bool onlyUnknown) {
    std::string out(key);
    for (size_t i = 0; i < key.size(); i += SjisCharLength(key, i)) {
        unsigned code = SjisCharCode(key, i);
        unsigned modern = NewFormKanji(code);
        if (modern == code) continue;
        uint32_t index;
        if (onlyUnknown && FindSurface(d, key.substr(i, 2), index) && HasOwnWord(d, index)) continue;
        out[i] = static_cast<char>(modern >> 8);
        out[i + 1] = static_cast<char>(modern & 0xFF);
    }
    return out;
}

}  // namespace

std::vector<std::string> DictionaryReadings(const ReadingDictionary& dictionary, std::string_view key) {
    std::vector<std::string> out;
    if (!dictionary.IsOpen() || key.empty()) return out;
    std::string standard = StandardKanjiText(key);
    WholeWordReadings(dictionary, standard, out);
    // The split reads old kanji that have no word of their own in their new
    // forms; a word found whole in new forms only counts too (國語 as 国語).
    std::string modern = NewForms(dictionary, standard, true), allNew = NewForms(dictionary, standard, false);
    if (modern != standard) WholeWordReadings(dictionary, modern, out);
    if (allNew != modern) WholeWordReadings(dictionary, allNew, out);
    standard = modern;
    size_t proposals = out.empty() ? SplitProposalsForUnknown : SplitProposalsAfterWhole;
    // 1人 and 20日 are looked up as 一人 and 二十日 too.
    std::string kanjiDigits;
    if (DigitsAsKanji(standard, kanjiDigits)) WholeWordReadings(dictionary, kanjiDigits, out);
    SplitReadings(dictionary, standard, proposals, out);
    return out;
}
