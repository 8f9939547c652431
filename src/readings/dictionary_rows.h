// Reading the checked dictionary's rows: the texts of surfaces and readings,
// connection costs, and the search for surfaces by their bytes. Shared by
// the whole-word lookup and the split.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "readings/reading_dictionary.h"

// The id of what stands for itself in a key: it connects at no cost.
inline constexpr uint16_t NoId = 0xFFFF;

inline std::string_view SurfaceText(const ReadingDictionary& d, uint32_t i) {
    return {d.text + d.surfaces[i].text, d.surfaces[i].length};
}

inline std::string_view ReadingText(const ReadingDictionary& d, const RecordRow& r) { return {d.text + r.text, r.length}; }

inline int Connection(const ReadingDictionary& d, uint16_t right, uint16_t left) {
    if (right == NoId || left == NoId) return 0;
    return d.matrix[size_t(right) * d.idCount + left];
}

// Narrows [lo, hi) to the surfaces that start with prefix (the surfaces are
// sorted by their bytes). A damaged order gives wrong words, never a fault.
void NarrowToPrefix(const ReadingDictionary& d, std::string_view prefix, uint32_t& lo, uint32_t& hi);

// The surface equal to key; false when there is none.
bool FindSurface(const ReadingDictionary& d, std::string_view key, uint32_t& index);

// Appends reading unless it is empty or out has it already.
void AddUnique(std::vector<std::string>& out, std::string_view reading);

// True when reading starts voiced (づか) and the same word also has it plain
// (つか): the voiced one is the form inside longer words.
bool VoicedFormOfAnother(const ReadingDictionary& d, const SurfaceRow& s, std::string_view reading);

// The readings of a kanji inside a run of kanji; empty when the dictionary
// learned none for it.
struct CompoundReadingSpan {
    const CompoundReadingRow* rows = nullptr;
    uint32_t count = 0;
};
CompoundReadingSpan CompoundReadingsOf(const ReadingDictionary& d, unsigned code);

inline std::string_view CompoundReadingText(const ReadingDictionary& d, const CompoundReadingRow& r) {
    return {d.text + r.text, r.length};
}
