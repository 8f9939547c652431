/*
 * Finds rows in the loaded dictionary by binary search, surfaces by their bytes and compound kanji
 * by code, so both tables must be sorted. FindSurface builds on NarrowToPrefix. The other
 * functions compare readings byte by byte.
 */
#include "readings/dictionary_rows.h"

#include "text/kana.h"
#include "text/sjis.h"

void NarrowToPrefix(const ReadingDictionary& d, std::string_view prefix, uint32_t& lo, uint32_t& hi) {
    auto head = [&](uint32_t i) { return SurfaceText(d, i).substr(0, prefix.size()); };
    uint32_t a = lo, b = hi;
    while (a < b) {
        uint32_t m = a + (b - a) / 2;
        if (head(m) < prefix) a = m + 1; else b = m;
    }
    // Everything from lo on is at or past the prefix, so the search for the end starts here and
    // need not look back.
    lo = a;
    b = hi;
    while (a < b) {
        uint32_t m = a + (b - a) / 2;
        if (head(m) <= prefix) a = m + 1; else b = m;
    }
    hi = a;
}

bool FindSurface(const ReadingDictionary& d, std::string_view key, uint32_t& index) {
    uint32_t lo = 0, hi = d.surfaceCount;
    NarrowToPrefix(d, key, lo, hi);
    // A surface equal to key is the shortest that starts with it and so sorts first in the range,
    // which is why checking lo alone is enough.
    if (lo >= hi || SurfaceText(d, lo) != key) return false;
    index = lo;
    return true;
}

void AddUnique(std::vector<std::string>& out, std::string_view reading) {
    if (reading.empty()) return;
    for (const std::string& r : out) {
        if (r == reading) return;
    }
    out.emplace_back(reading);
}

bool VoicedFormOfAnother(const ReadingDictionary& d, const SurfaceRow& s, std::string_view reading) {
    if (reading.size() < 2) return false;
    unsigned first = SjisCharCode(reading, 0);
    // In Shift-JIS a voiced kana directly follows its plain one: づ is 0x82C3 and つ is 0x82C2.
    // VoicedKana confirms the pair, since not every kana has a plain partner before it.
    unsigned plain = first - 1;
    if (VoicedKana(plain) != first) return false;
    for (uint32_t i = s.firstRecord; i < s.firstRecord + s.recordCount; ++i) {
        // Readings added from compounds are no base form (大 たい beside だい).
        if (d.records[i].flags & FlagCompound) continue;
        std::string_view other = ReadingText(d, d.records[i]);
        if (other.size() == reading.size() && SjisCharCode(other, 0) == plain && other.substr(2) == reading.substr(2)) {
            return true;
        }
    }
    return false;
}

CompoundReadingSpan CompoundReadingsOf(const ReadingDictionary& d, unsigned code) {
    uint32_t lo = 0, hi = d.compoundKanjiCount;
    while (lo < hi) {
        uint32_t m = lo + (hi - lo) / 2;
        if (d.compoundKanji[m].code < code) lo = m + 1; else hi = m;
    }
    if (lo == d.compoundKanjiCount || d.compoundKanji[lo].code != code) return {};
    const CompoundKanjiRow& k = d.compoundKanji[lo];
    return {d.compoundReadings + k.firstReading, k.readingCount};
}
