// Lookup in the reading dictionary: a key found whole gives its readings
// ranked as a word standing alone; any key is also split into words by the
// lowest total of word and connection costs over the whole key, the kana and
// other characters the dictionary does not cover standing for themselves.
#include <algorithm>
#include <climits>
#include <cstring>

#include "readings/kanji.h"
#include "readings/reading_dictionary.h"
#include "text/kana.h"
#include "text/sjis.h"

namespace {

// Longer keys are not split (the dialog's keys are at most 200 bytes).
constexpr size_t MaxSplitBytes = 1024;
// Bounds the lattice, and with it the memory a split takes.
constexpr size_t MaxNodes = 16384;
// A character standing for itself: kana cost about as much as a short word;
// a kanji that no word covers makes the split useless, but keeps it whole.
constexpr int OwnKanaCost = 4000;
constexpr int OwnOtherCost = 6000;
constexpr int OwnKanjiCost = 30000;
// A lone kanji is rarely meant as the stem of a verb or adjective form; a
// word standing alone is rarely a prefix or suffix, or a name.
constexpr int LoneStemPenalty = 8000;
constexpr int AloneAffixPenalty = 1500;
constexpr int AloneNamePenalty = 4000;
constexpr uint16_t NoId = 0xFFFF;

std::string_view SurfaceText(const ReadingDictionary& d, uint32_t i) {
    return {d.text + d.surfaces[i].text, d.surfaces[i].length};
}

std::string_view ReadingText(const ReadingDictionary& d, const RecordRow& r) { return {d.text + r.text, r.length}; }

int Connection(const ReadingDictionary& d, uint16_t right, uint16_t left) {
    if (right == NoId || left == NoId) return 0;
    return d.matrix[size_t(right) * d.idCount + left];
}

// Narrows [lo, hi) to the surfaces that start with prefix (the surfaces are
// sorted by their bytes). A damaged order gives wrong words, never a fault.
void NarrowToPrefix(const ReadingDictionary& d, std::string_view prefix, uint32_t& lo, uint32_t& hi) {
    auto head = [&](uint32_t i) { return SurfaceText(d, i).substr(0, prefix.size()); };
    uint32_t a = lo, b = hi;
    while (a < b) {
        uint32_t m = a + (b - a) / 2;
        if (head(m) < prefix) a = m + 1; else b = m;
    }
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
        if (r.flags & (FlagPrefix | FlagSuffix)) cost += AloneAffixPenalty;
        if (r.flags & FlagProperNoun) cost += AloneNamePenalty;
        ranked.emplace_back(cost, i);
    }
    std::stable_sort(ranked.begin(), ranked.end());
    for (const auto& [cost, i] : ranked) AddUnique(out, ReadingText(d, d.records[i]));
}

// What a character of the key reads as when no word covers it: kana in
// hiragana, ASCII and half-width katakana in full width, the rest as it is.
std::string OwnReading(std::string_view ch) {
    char buffer[8];
    ToFullWidth(ch, buffer, sizeof buffer);
    KatakanaToHiragana(buffer);
    return buffer;
}

struct Node {
    uint32_t start, end;
    long total;      // cheapest cost of the key up to and including this word
    int32_t before;  // node before it on that path; -1 at the key's start
    uint16_t left, right;
    bool unread;     // a kanji standing for itself
    std::string_view reading;
};

struct Lattice {
    const ReadingDictionary& d;
    std::vector<Node> nodes;
    std::vector<std::vector<uint32_t>> endingAt;  // by byte offset

    void Add(uint32_t start, uint32_t end, uint16_t left, uint16_t right, long cost, bool unread,
             std::string_view reading) {
        long best = LONG_MAX;
        int32_t before = -1;
        if (start == 0) {
            best = cost + Connection(d, 0, left);
        } else {
            for (uint32_t e : endingAt[start]) {
                long total = nodes[e].total + Connection(d, nodes[e].right, left) + cost;
                if (total < best) {
                    best = total;
                    before = static_cast<int32_t>(e);
                }
            }
            if (before < 0) return;  // nothing reaches start
        }
        endingAt[end].push_back(static_cast<uint32_t>(nodes.size()));
        nodes.push_back(Node{start, end, best, before, left, right, unread, reading});
    }
};

// The reading of the cheapest split of key; empty when it would leave a
// kanji unread.
std::string SplitReading(const ReadingDictionary& d, std::string_view key) {
    if (key.empty() || key.size() > MaxSplitBytes) return {};
    std::vector<uint32_t> starts;
    for (size_t i = 0; i < key.size(); i += SjisCharLength(key, i)) starts.push_back(static_cast<uint32_t>(i));
    std::vector<std::string> own;
    own.reserve(starts.size());  // the nodes keep views of these texts
    Lattice lattice{d, {}, std::vector<std::vector<uint32_t>>(key.size() + 1)};
    lattice.nodes.reserve(std::min<size_t>(MaxNodes, starts.size() * 8));

    for (size_t c = 0; c < starts.size(); ++c) {
        uint32_t p = starts[c];
        uint32_t lo = 0, hi = d.surfaceCount;
        for (size_t e = c + 1; e <= starts.size() && lattice.nodes.size() < MaxNodes; ++e) {
            uint32_t q = e < starts.size() ? starts[e] : static_cast<uint32_t>(key.size());
            std::string_view piece = key.substr(p, q - p);
            NarrowToPrefix(d, piece, lo, hi);
            if (lo >= hi) break;
            if (SurfaceText(d, lo) != piece) continue;
            const SurfaceRow& s = d.surfaces[lo];
            for (uint32_t i = s.firstRecord; i < s.firstRecord + s.recordCount && lattice.nodes.size() < MaxNodes; ++i) {
                const RecordRow& r = d.records[i];
                lattice.Add(p, q, r.left, r.right, r.cost, false, ReadingText(d, r));
            }
        }
        uint32_t q = p + static_cast<uint32_t>(SjisCharLength(key, p));
        std::string_view ch = key.substr(p, q - p);
        unsigned code = SjisCharCode(key, p);
        bool kanji = IsKanjiCode(code);
        bool kana = IsHiraganaCode(code) || IsKatakanaCode(code);
        own.push_back(OwnReading(ch));
        lattice.Add(p, q, NoId, NoId, kanji ? OwnKanjiCost : kana ? OwnKanaCost : OwnOtherCost, kanji, own.back());
    }

    long best = LONG_MAX;
    int32_t last = -1;
    for (uint32_t e : lattice.endingAt[key.size()]) {
        long total = lattice.nodes[e].total + Connection(d, lattice.nodes[e].right, 0);
        if (total < best) {
            best = total;
            last = static_cast<int32_t>(e);
        }
    }
    std::vector<std::string_view> pieces;
    for (int32_t n = last; n >= 0; n = lattice.nodes[n].before) {
        if (lattice.nodes[n].unread) return {};
        pieces.push_back(lattice.nodes[n].reading);
    }
    std::string reading;
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) reading += *it;
    return reading;
}

}  // namespace

std::vector<std::string> DictionaryReadings(const ReadingDictionary& dictionary, std::string_view key) {
    std::vector<std::string> out;
    if (!dictionary.IsOpen() || key.empty()) return out;
    std::string standard = StandardKanjiText(key);
    WholeWordReadings(dictionary, standard, out);
    AddUnique(out, SplitReading(dictionary, standard));
    return out;
}
