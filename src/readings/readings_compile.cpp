#include "readings/readings_compile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "readings/compound_learning.h"
#include "readings/kanji.h"
#include "readings/kanji_table.h"
#include "readings/readings_format.h"
#include "text/codepage.h"
#include "text/kana.h"
#include "text/sjis.h"

namespace {

// EUC-JP to Shift-JIS by the JIS row and cell; false for what cp932 lacks
// (the supplementary plane 0x8F, unassigned rows, broken bytes).
bool EucToSjis(std::string_view euc, std::string& out) {
    out.clear();
    for (size_t i = 0; i < euc.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(euc[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            continue;
        }
        if (i + 1 >= euc.size()) return false;
        unsigned char c = static_cast<unsigned char>(euc[++i]);
        if (b == 0x8E) {  // half-width katakana
            if (c < 0xA1 || c > 0xDF) return false;
            out += static_cast<char>(c);
            continue;
        }
        if (b < 0xA1 || b > 0xFE || c < 0xA1 || c > 0xFE) return false;
        unsigned row = b - 0xA0, cell = c - 0xA0;
        if (!(row <= 8 || row == 13 || (row >= 16 && row <= 84))) return false;
        unsigned j1 = row + 0x20, j2 = cell + 0x20;
        unsigned s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
        unsigned s2 = j1 & 1 ? j2 + (j2 >= 0x60 ? 0x20 : 0x1F) : j2 + 0x7E;
        out += static_cast<char>(s1);
        out += static_cast<char>(s2);
    }
    // Codes inside the rows that cp932 leaves unassigned fail here.
    std::u16string wide;
    return SjisToUtf16(out, wide);
}

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ',') {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

bool ParseInt(std::string_view s, long& value) {
    if (s.empty()) return false;
    std::string text(s);
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return *end == '\0';
}

struct Word {
    std::string surface, reading;
    uint16_t left, right;
    int16_t cost;
    uint8_t flags;
    bool givenName = false;  // a person's given name, read freely (勗 as つとむ)
    auto Key() const { return std::tie(surface, cost, reading, left, right, flags); }
};

uint8_t FlagsOf(const std::vector<std::string>& pos) {
    // pos: the four part-of-speech columns and the conjugation form, in Shift-JIS.
    static const std::vector<std::string> s = [] {
        std::vector<std::string> names;
        for (const char* utf8 : {"接頭詞", "接尾", "助数詞", "数", "動詞", "形容詞", "基本形", "固有名詞", "名詞"}) {
            Utf8ToSjis(utf8, names.emplace_back());
        }
        return names;
    }();
    uint8_t flags = 0;
    if (pos[0] == s[0] || (pos[0] == s[8] && pos[1] == s[1])) flags |= FlagAffix;
    if (pos[0] == s[8] && pos[2] == s[2]) flags |= FlagCounter;
    if (pos[0] == s[8] && pos[1] == s[3]) flags |= FlagNumber;
    if (pos[0] == s[4] || pos[0] == s[5]) {
        flags |= FlagVerbal;
        if (pos[4] != s[6]) flags |= FlagInflected;
    }
    if (pos[0] == s[8] && pos[1] == s[7]) flags |= FlagProperNoun;
    return flags;
}

bool IsGivenName(const std::vector<std::string>& pos) {
    static const std::vector<std::string> s = [] {
        std::vector<std::string> names;
        for (const char* utf8 : {"固有名詞", "人名", "名"}) Utf8ToSjis(utf8, names.emplace_back());
        return names;
    }();
    return pos[1] == s[0] && pos[2] == s[1] && pos[3] == s[2];
}

constexpr size_t KanjiBytes = 2;

bool IsKanjiAt(std::string_view s, size_t pos) {
    return pos + KanjiBytes <= s.size() && IsKanjiCode(SjisCharCode(s, pos));
}

// The voiced form of a reading's first kana (か → が, は → ば, つ → づ);
// false when it has none.
bool VoicedReading(std::string_view reading, std::string& out) {
    if (reading.size() < 2) return false;
    unsigned code = SjisCharCode(reading, 0);
    if (VoiceableRow(code) == KanaRow::None) return false;
    out.assign(reading);
    out[1] = static_cast<char>(VoicedKana(code) & 0xFF);
    return true;
}

// A reading of hiragana, the long-vowel mark and ヴ, ヵ, ヶ only (the word
// list reads some symbols as themselves).
bool IsKanaReading(std::string_view reading) {
    for (size_t i = 0; i < reading.size(); i += SjisCharLength(reading, i)) {
        unsigned code = SjisCharCode(reading, i);
        if (!IsHiraganaCode(code) && code != 0x815B && !(code >= 0x8394 && code <= 0x8396)) return false;
    }
    return !reading.empty();
}

using WordIndex = std::unordered_map<std::string_view, std::vector<size_t>>;

WordIndex IndexBySurface(const std::vector<Word>& words) {
    WordIndex index;
    for (size_t i = 0; i < words.size(); ++i) index[words[i].surface].push_back(i);
    return index;
}

// How many two-kanji words show each reading of each kanji, where the other
// kanji's reading is known as a word of its own (耐火 たいか with 火 か shows
// 耐 as たい).
using KanjiReadingCounts = std::map<std::pair<std::string, std::string>, int>;

std::vector<std::string_view> PlainReadings(const std::vector<Word>& words, const WordIndex& index,
                                            std::string_view surface) {
    std::vector<std::string_view> readings;
    auto it = index.find(surface);
    if (it == index.end()) return readings;
    for (size_t i : it->second) {
        if (!(words[i].flags & FlagVerbal)) readings.push_back(words[i].reading);
    }
    return readings;
}

KanjiReadingCounts CountKanjiReadings(const std::vector<Word>& words, const WordIndex& index) {
    KanjiReadingCounts seen;
    for (const Word& w : words) {
        const std::string& s = w.surface;
        if (s.size() != 2 * KanjiBytes || !IsKanjiAt(s, 0) || !IsKanjiAt(s, KanjiBytes) || (w.flags & ~FlagAffix)) continue;
        std::string_view first = std::string_view(s).substr(0, KanjiBytes), second = std::string_view(s).substr(KanjiBytes);
        std::string_view r = w.reading;
        for (std::string_view a : PlainReadings(words, index, first)) {
            if (r.size() > a.size() && r.substr(0, a.size()) == a) {
                ++seen[{std::string(second), std::string(r.substr(a.size()))}];
            }
        }
        for (std::string_view b : PlainReadings(words, index, second)) {
            if (r.size() > b.size() && r.substr(r.size() - b.size()) == b) {
                ++seen[{std::string(first), std::string(r.substr(0, r.size() - b.size()))}];
            }
        }
    }
    return seen;
}

// The connection ids of the commonest plain two-kanji word; false when there is none.
bool PlainNounIds(const std::vector<Word>& words, std::pair<uint16_t, uint16_t>& ids) {
    std::map<std::pair<uint16_t, uint16_t>, int> nounIds;
    for (const Word& w : words) {
        if (w.flags == 0 && w.surface.size() == 2 * KanjiBytes && HasKanji(w.surface)) ++nounIds[{w.left, w.right}];
    }
    if (nounIds.empty()) return false;
    ids = std::max_element(nounIds.begin(), nounIds.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    return true;
}

// Kanji that no word has alone, or only as the stem of a verb or adjective,
// get the readings that two-kanji words show them with, as plain nouns that
// cost more than the words that have them; so do kanji whose own words lack
// a reading that many two-kanji words show.
void AddKanjiReadings(std::vector<Word>& words, std::pair<uint16_t, uint16_t> ids) {
    WordIndex index = IndexBySurface(words);
    KanjiReadingCounts seen = CountKanjiReadings(words, index);

    // Readings to add: at most four kana; for a kanji with plain readings
    // of its own already, only those seen in three words or more.
    std::map<std::string, std::vector<std::pair<int, std::string>>> byKanji;
    for (const auto& [key, count] : seen) {
        if (key.second.size() > 8) continue;
        std::vector<std::string_view> plain = PlainReadings(words, index, key.first);
        if (std::find(plain.begin(), plain.end(), key.second) != plain.end()) continue;
        if (plain.empty() || count >= 3) byKanji[key.first].emplace_back(-count, key.second);
    }
    for (auto& [kanji, readings] : byKanji) {
        std::sort(readings.begin(), readings.end());
        int base = PlainReadings(words, index, kanji).empty() ? 8000 : 9000;
        for (size_t i = 0; i < readings.size() && i < 3; ++i) {
            words.push_back(Word{kanji, readings[i].second, ids.first, ids.second, static_cast<int16_t>(base + 500 * i),
                                 FlagCompound});
        }
    }
}

// True when the surface has a word of its own that is no given name and no
// verb or adjective form.
bool HasCommonWord(const std::vector<Word>& words, const WordIndex& index, std::string_view surface) {
    auto it = index.find(surface);
    if (it == index.end()) return false;
    for (size_t i : it->second) {
        if (!(words[i].flags & FlagVerbal) && !words[i].givenName) return true;
    }
    return false;
}

// Kanji that still have no word of their own, or only given names and verb
// or adjective forms (勗 as つとむ, 吼 as ほえ), get the kanji table's on
// readings, in its order, as plain nouns dearer than any added above.
void AddTableReadings(std::vector<Word>& words, const std::vector<TableKanji>& table, std::pair<uint16_t, uint16_t> ids) {
    WordIndex index = IndexBySurface(words);
    std::vector<Word> added;
    for (const TableKanji& k : table) {
        if (HasCommonWord(words, index, k.kanji)) continue;
        for (size_t i = 0; i < k.readings.size() && i < 4; ++i) {
            added.push_back(Word{k.kanji, k.readings[i], ids.first, ids.second, static_cast<int16_t>(9000 + 500 * i),
                                 FlagCompound});
        }
    }
    words.insert(words.end(), added.begin(), added.end());
}

// A word of two characters or more whose own readings the longer words (no
// names) that start with it show unevenly: the reading they show at least
// MinLongerWords times and LongerWordsRatio times as often as any other
// costs as little as its cheapest reading, less one (日本 にほん, in 578
// longer words, before にっぽん, in 119).
constexpr long MinLongerWords = 10;
constexpr long LongerWordsRatio = 3;

// A reading a word has as a noun or name of its own, not as a verb form and
// not added by the compiler.
bool OwnNounReading(const Word& w) { return !(w.flags & (FlagVerbal | FlagCompound)); }

void PreferReadingsOfLongerWords(std::vector<Word>& words) {
    WordIndex index = IndexBySurface(words);
    std::vector<size_t> bySurface(words.size());
    for (size_t i = 0; i < bySurface.size(); ++i) bySurface[i] = i;
    std::sort(bySurface.begin(), bySurface.end(),
              [&](size_t a, size_t b) { return words[a].surface < words[b].surface; });
    for (const auto& [surface, ids] : index) {
        if (surface.size() < 2 * KanjiBytes) continue;
        std::map<std::string_view, long> counts;  // by own reading
        int16_t cheapest = 32767;
        for (size_t i : ids) {
            if (!OwnNounReading(words[i])) continue;
            counts[words[i].reading] = 0;
            cheapest = std::min(cheapest, words[i].cost);
        }
        if (counts.size() < 2) continue;
        auto it = std::lower_bound(bySurface.begin(), bySurface.end(), surface,
                                   [&](size_t a, std::string_view s) { return words[a].surface < s; });
        std::set<std::pair<std::string_view, std::string_view>> seen;  // each longer word and reading once
        for (; it != bySurface.end() && words[*it].surface.compare(0, surface.size(), surface) == 0; ++it) {
            const Word& longer = words[*it];
            if (longer.surface.size() == surface.size() || (longer.flags & FlagProperNoun)) continue;
            if (!seen.emplace(longer.surface, longer.reading).second) continue;
            for (auto& [reading, count] : counts) count += longer.reading.compare(0, reading.size(), reading) == 0;
        }
        std::string_view best;
        long bestCount = 0, otherCount = 0;
        for (const auto& [reading, count] : counts) {
            if (count > bestCount) {
                otherCount = std::max(otherCount, bestCount);
                bestCount = count;
                best = reading;
            } else {
                otherCount = std::max(otherCount, count);
            }
        }
        if (bestCount < MinLongerWords || bestCount < LongerWordsRatio * otherCount || cheapest == -32768) continue;
        for (size_t i : ids) {
            Word& w = words[i];
            if (OwnNounReading(w) && w.reading == best && w.cost > cheapest) w.cost = static_cast<int16_t>(cheapest - 1);
        }
    }
}

// Marks the words whose reading is voiced more often than not where they end
// a longer word of the dictionary (湯豆腐 ゆどうふ, 厚化粧 あつげしょう).
void MarkVoicingWords(std::vector<Word>& words) {
    WordIndex index = IndexBySurface(words);
    std::map<size_t, std::pair<int, int>> counts;  // word -> (voiced, plain)
    std::string voiced;
    for (const Word& compound : words) {
        const std::string& s = compound.surface;
        if (compound.flags & FlagProperNoun) continue;
        for (size_t at = SjisCharLength(s, 0); at < s.size(); at += SjisCharLength(s, at)) {
            auto it = index.find(std::string_view(s).substr(at));
            if (it == index.end()) continue;
            std::string_view r = compound.reading;
            for (size_t i : it->second) {
                const std::string& tail = words[i].reading;
                if (!VoicedReading(tail, voiced) || r.size() <= tail.size()) continue;
                std::string_view end = r.substr(r.size() - tail.size());
                if (end == voiced) ++counts[i].first;
                else if (end == tail) ++counts[i].second;
            }
        }
    }
    for (const auto& [i, c] : counts) {
        if (c.first >= 2 && c.first > c.second) words[i].flags |= FlagVoices;
    }
}

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void Align4(std::string& out) {
    while (out.size() % 4) out += '\0';
}

bool Refuse(std::string& error, const char* why) {
    error = why;
    return false;
}

}  // namespace

bool CompileReadings(std::string_view csvEuc, std::string_view matrixText, std::string_view kanjiTable, std::string& out,
                     std::string& error) {
    // Connection costs: a line "RIGHTS LEFTS", then "RIGHT LEFT COST" lines.
    uint32_t idCount = 0;
    std::vector<int16_t> matrix;
    {
        std::string matrixCopy(matrixText);  // terminated for strtol
        const char* p = matrixCopy.c_str();
        char* end;
        long rights = std::strtol(p, &end, 10);
        long lefts = std::strtol(end, &end, 10);
        if (rights <= 0 || rights != lefts || rights > 4096) return Refuse(error, "the connection table has an unexpected size");
        idCount = static_cast<uint32_t>(rights);
        matrix.assign(size_t(idCount) * idCount, 0);
        for (;;) {
            p = end;
            long r = std::strtol(p, &end, 10);
            if (end == p) break;
            long l = std::strtol(end, &end, 10);
            long c = std::strtol(end, &end, 10);
            if (r < 0 || l < 0 || r >= rights || l >= lefts) return Refuse(error, "the connection table has an id out of range");
            matrix[size_t(r) * idCount + size_t(l)] = static_cast<int16_t>(std::clamp(c, -32768L, 32767L));
        }
    }

    std::vector<Word> words;
    std::string_view rest(csvEuc);
    std::string surface, reading, column;
    std::vector<std::string> pos(5);
    while (!rest.empty()) {
        size_t lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '"') continue;  // a quoted surface is a symbol
        std::vector<std::string_view> f = SplitFields(line);
        if (f.size() < 12) continue;
        if (!EucToSjis(f[0], surface) || !HasKanji(surface)) continue;
        if (f[11].empty() || f[11] == "*" || !EucToSjis(f[11], reading)) continue;
        if (reading.size() > 255 || surface.size() > 255) continue;
        long left, right, cost;
        if (!ParseInt(f[1], left) || !ParseInt(f[2], right) || !ParseInt(f[3], cost)) continue;
        if (left < 0 || right < 0 || left >= long(idCount) || right >= long(idCount)) continue;
        for (int i = 0; i < 4; ++i) EucToSjis(f[4 + i], pos[i]);
        EucToSjis(f[9], pos[4]);
        KatakanaToHiragana(reading.data());
        if (!IsKanaReading(reading)) continue;
        words.push_back(Word{surface, reading, static_cast<uint16_t>(left), static_cast<uint16_t>(right),
                             static_cast<int16_t>(std::clamp(cost, -32768L, 32767L)), FlagsOf(pos), IsGivenName(pos)});
    }
    // The plain noun's ids, taken once from the word list as read: the added
    // kanji readings use them, and the header carries them for the split.
    std::pair<uint16_t, uint16_t> nounIds{0, 0};
    if (PlainNounIds(words, nounIds)) {
        AddKanjiReadings(words, nounIds);
        AddTableReadings(words, ParseKanjiTable(kanjiTable), nounIds);
    }
    PreferReadingsOfLongerWords(words);
    MarkVoicingWords(words);
    std::vector<LearnedKanji> learned;
    {
        std::vector<LexiconWord> lexicon;
        lexicon.reserve(words.size());
        for (const Word& w : words) lexicon.push_back(LexiconWord{w.surface, w.reading, !(w.flags & FlagProperNoun)});
        learned = LearnCompoundReadings(lexicon);
    }
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.Key() < b.Key(); });
    words.erase(std::unique(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.Key() == b.Key(); }),
                words.end());

    // Sections: surfaces, records, text (a surface's text once, each reading once per surface).
    std::string surfaces, records, text, matrixBytes;
    uint32_t surfaceCount = 0;
    for (size_t i = 0; i < words.size();) {
        size_t j = i;
        while (j < words.size() && words[j].surface == words[i].surface) ++j;
        if (j - i > 65535) j = i + 65535;
        uint32_t surfaceText = static_cast<uint32_t>(text.size());
        text += words[i].surface;
        Put32(surfaces, surfaceText);
        Put16(surfaces, static_cast<uint16_t>(words[i].surface.size()));
        Put16(surfaces, static_cast<uint16_t>(j - i));
        Put32(surfaces, static_cast<uint32_t>(i));
        for (size_t k = i; k < j; ++k) {
            const Word& w = words[k];
            Put32(records, static_cast<uint32_t>(text.size()));
            text += w.reading;
            records += static_cast<char>(w.reading.size());
            records += static_cast<char>(w.flags);
            Put16(records, w.left);
            Put16(records, w.right);
            Put16(records, static_cast<uint16_t>(w.cost));
        }
        ++surfaceCount;
        i = j;
    }
    for (int16_t c : matrix) Put16(matrixBytes, static_cast<uint16_t>(c));
    std::string compoundKanji, compoundReadings;
    uint32_t compoundReadingCount = 0;
    for (const LearnedKanji& k : learned) {
        Put16(compoundKanji, static_cast<uint16_t>(k.code));
        Put16(compoundKanji, static_cast<uint16_t>(k.readings.size()));
        Put32(compoundKanji, compoundReadingCount);
        for (const LearnedReading& r : k.readings) {
            Put32(compoundReadings, static_cast<uint32_t>(text.size()));
            text += r.reading;
            compoundReadings += static_cast<char>(r.reading.size());
            compoundReadings += static_cast<char>(r.kind);
            Put16(compoundReadings, static_cast<uint16_t>(r.costFirst));
            Put16(compoundReadings, static_cast<uint16_t>(r.costLater));
            Put16(compoundReadings, static_cast<uint16_t>(r.costAfterKana));
            ++compoundReadingCount;
        }
    }

    out.assign(sizeof(ReadingsHeader), '\0');
    uint32_t surfaceOffset = static_cast<uint32_t>(out.size());
    out += surfaces;
    uint32_t recordOffset = static_cast<uint32_t>(out.size());
    out += records;
    uint32_t textOffset = static_cast<uint32_t>(out.size());
    out += text;
    Align4(out);
    uint32_t matrixOffset = static_cast<uint32_t>(out.size());
    out += matrixBytes;
    Align4(out);
    uint32_t compoundKanjiOffset = static_cast<uint32_t>(out.size());
    out += compoundKanji;
    uint32_t compoundReadingOffset = static_cast<uint32_t>(out.size());
    out += compoundReadings;

    std::string header(ReadingsMagic, sizeof ReadingsMagic);
    for (uint32_t v : {ReadingsVersion, static_cast<uint32_t>(out.size()), surfaceCount, surfaceOffset,
                       static_cast<uint32_t>(words.size()), recordOffset, static_cast<uint32_t>(text.size()), textOffset,
                       idCount, matrixOffset, static_cast<uint32_t>(learned.size()), compoundKanjiOffset,
                       compoundReadingCount, compoundReadingOffset}) {
        Put32(header, v);
    }
    Put16(header, nounIds.first);
    Put16(header, nounIds.second);
    header.resize(sizeof(ReadingsHeader), '\0');
    out.replace(0, header.size(), header);
    return true;
}
