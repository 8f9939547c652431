#include "notation/ruby_split.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "text/char_class.h"
#include "text/sjis.h"

// The key is cut into base segments at those runs of separator characters
// (hiragana with the iteration marks ゝ and ゞ, "、", "。") that occur in the
// reading. Each base then takes a
// prefix of the remaining reading and each separator run must be found in
// it; the best of all alignments wins. Since the remaining reading is always
// a tail of the reading, the best alignment from (segment, offset) is worked
// out once per pair, from the last segment back, instead of by searching
// every alignment afresh.

namespace {

constexpr size_t kNone = std::numeric_limits<size_t>::max();

struct Segmentation {
    std::string_view lead;                 // leading run of the key that the reading starts with
    std::string_view reading;              // the reading after the lead
    std::vector<std::string_view> bases;   // never empty; only the last may be an empty text
    std::vector<std::string_view> runs;    // runs[i] follows bases[i]
    bool collected = false;                // some base text or separator run was found
};

bool IsSeparatorAt(std::string_view s, size_t pos) {
    unsigned code = SjisCharCode(s, pos);
    return ClassOfCode(code) == CharClass::Hiragana || code == 0x8141 || code == 0x8142;  // 、 。
}

// End of the run of characters from pos that are (or are not) separators.
size_t RunEnd(std::string_view s, size_t pos, bool separators) {
    while (pos < s.size() && IsSeparatorAt(s, pos) == separators) pos += SjisCharLength(s, pos);
    return pos;
}

Segmentation Segment(std::string_view key, std::string_view reading) {
    Segmentation seg;
    std::string_view rest = reading;
    size_t pos = 0;
    size_t baseStart = 0;
    while (pos < key.size()) {
        size_t runEnd = RunEnd(key, pos, true);
        if (runEnd > pos) {
            std::string_view run = key.substr(pos, runEnd - pos);
            size_t found = SjisFind(rest, run);
            if (found == 0 && !seg.collected) {
                // Kana that the reading starts with go out unchanged.
                seg.lead = key.substr(0, runEnd);
                rest.remove_prefix(run.size());
                pos = baseStart = runEnd;
                continue;
            }
            if (found != std::string_view::npos && seg.collected) {
                seg.bases.push_back(key.substr(baseStart, pos - baseStart));
                seg.runs.push_back(run);
                baseStart = runEnd;
            }
            // Otherwise the run stays inside the current base segment.
            seg.collected = true;
            pos = runEnd;
            if (pos == key.size()) break;
        }
        pos = RunEnd(key, pos, false);
        seg.collected = true;
    }
    seg.bases.push_back(key.substr(baseStart));
    seg.reading = rest;
    return seg;
}

// Worth of an alignment: fewer unmatched segments first, then more matched
// separator runs, then the smaller squared misfit between each segment's
// weight and the length of its reading.
struct Score {
    size_t unmatched;
    size_t matched;
    uint64_t error;
};

// By the counts alone: negative when a ranks before b, 0 when equal.
int CompareRank(const Score& a, const Score& b) {
    if (a.unmatched != b.unmatched) return a.unmatched < b.unmatched ? -1 : 1;
    if (a.matched != b.matched) return a.matched > b.matched ? -1 : 1;
    return 0;
}

bool IsBetter(const Score& a, const Score& b) {
    int rank = CompareRank(a, b);
    return rank < 0 || (rank == 0 && a.error < b.error);
}

// Errors saturate instead of wrapping; only texts far beyond any real key reach the limit.
uint64_t AddSaturated(uint64_t a, uint64_t b) {
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

uint64_t SquaredGap(uint64_t a, uint64_t b) {
    uint64_t gap = a > b ? a - b : b - a;
    if (gap > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint64_t>::max();
    return gap * gap;
}

// Best choice per (segment, offset of the remaining reading): kNone for the
// candidate that gives the segment no reading, otherwise the offset in the
// reading of the occurrence of the separator run after it.
struct Alignment {
    std::vector<size_t> starts;  // offsets of the reading's character starts and its end
    std::vector<size_t> slot;    // byte offset -> index into starts (kNone between)
    std::vector<size_t> choice;  // (segments - 1) rows of starts.size() entries
};

// An occurrence of a separator run in the reading, with the best score of the
// segments after it from the reading that follows it, and the best rank any
// candidate from this occurrence on can reach.
struct Occurrence {
    size_t at;
    Score rest;
    Score reach;
};

// Every occurrence, overlapping ones included: each search starts at the
// character after the start of the previous occurrence.
void FindOccurrences(std::string_view reading, std::string_view run, const Alignment& al,
                     const std::vector<Score>& rest, std::vector<Occurrence>& found) {
    found.clear();
    for (size_t at = SjisFind(reading, run); at != std::string_view::npos;
         at = SjisFind(reading, run, at + SjisCharLength(reading, at))) {
        // A run is whole double-byte characters matched at a character
        // start, so the text after it starts at a character too.
        const Score& after = rest[al.slot[at + run.size()]];
        found.push_back(Occurrence{at, after, Score{after.unmatched, after.matched + 1, 0}});
    }
    for (size_t j = found.size(); j-- > 1;)
        if (CompareRank(found[j].reach, found[j - 1].reach) < 0) found[j - 1].reach = found[j].reach;
}

// The last segment takes all of the remaining reading.
void ScoreLastSegment(std::string_view base, std::string_view reading, const Alignment& al, std::vector<Score>& out) {
    const uint64_t weight = SjisTextWeight(base);
    for (size_t b = 0; b < out.size(); ++b) {
        size_t left = reading.size() - al.starts[b];
        if (base.empty() && left == 0) out[b] = Score{0, 0, 0};
        else out[b] = Score{base.empty() || left == 0 ? 1u : 0u, 0, SquaredGap(weight, left)};
    }
}

Alignment Align(const Segmentation& seg) {
    std::string_view reading = seg.reading;
    Alignment al;
    al.slot.assign(reading.size() + 1, kNone);
    for (size_t i = 0;; i += SjisCharLength(reading, i)) {
        al.slot[i] = al.starts.size();
        al.starts.push_back(i);
        if (i >= reading.size()) break;
    }
    const size_t width = al.starts.size();
    const size_t last = seg.bases.size() - 1;
    al.choice.assign(last * width, kNone);

    std::vector<Score> next(width), current(width);
    ScoreLastSegment(seg.bases[last], reading, al, next);
    std::vector<Occurrence> occurrences;
    for (size_t i = last; i-- > 0;) {
        FindOccurrences(reading, seg.runs[i], al, next, occurrences);
        const uint64_t weight = SjisTextWeight(seg.bases[i]);
        const uint64_t skipError = SquaredGap(weight, 0);
        size_t* choices = &al.choice[i * width];
        size_t first = 0;
        for (size_t b = 0; b < width; ++b) {
            const size_t offset = al.starts[b];
            while (first < occurrences.size() && occurrences[first].at < offset) ++first;
            // The skip candidate comes first and keeps its place on a tie.
            Score best = next[b];
            best.unmatched += 1;
            best.error = AddSaturated(best.error, skipError);
            size_t bestChoice = kNone;
            for (size_t j = first; j < occurrences.size(); ++j) {
                const Occurrence& o = occurrences[j];
                const uint64_t gap = o.at - offset;
                // Nothing from here on can beat best when it cannot reach a
                // better rank, or only an equal one with a misfit alone no
                // smaller than best's error (the misfit only grows further on).
                int reach = CompareRank(o.reach, best);
                if (reach > 0 || (reach == 0 && gap > weight && SquaredGap(gap, weight) >= best.error)) break;
                Score candidate = o.rest;
                candidate.matched += 1;
                candidate.error = AddSaturated(candidate.error, SquaredGap(weight, gap));
                if (IsBetter(candidate, best)) {
                    best = candidate;
                    bestChoice = o.at;
                }
            }
            current[b] = best;
            choices[b] = bestChoice;
        }
        std::swap(next, current);
    }
    return al;
}

}  // namespace

void WriteSplitRuby(NotationWriter& out, std::string_view key, std::string_view reading, BaseStart first) {
    Segmentation seg = Segment(key, reading);
    out.Put(seg.lead);
    // Every base after the first follows separator characters of the key.
    BaseStart start = seg.lead.empty() ? first : BaseStart{BaseStart::After, ClassOfLast(seg.lead)};
    if (!seg.collected) {
        WriteRubyPiece(out, std::string_view(), seg.reading, start);
        return;
    }
    Alignment al = Align(seg);
    std::string_view r = seg.reading;
    const size_t last = seg.bases.size() - 1;
    size_t offset = 0;
    for (size_t i = 0; i < last; ++i) {
        size_t at = al.choice[i * al.starts.size() + al.slot[offset]];
        if (at == kNone) {
            WriteRubyPiece(out, seg.bases[i], std::string_view(), start);
        } else {
            WriteRubyPiece(out, seg.bases[i], r.substr(offset, at - offset), start);
            offset = at + seg.runs[i].size();
        }
        out.Put(seg.runs[i]);
        start = BaseStart{BaseStart::After, ClassOfLast(seg.runs[i])};
    }
    std::string_view left = r.substr(offset);
    if (!seg.bases[last].empty() || !left.empty()) WriteRubyPiece(out, seg.bases[last], left, start);
}
