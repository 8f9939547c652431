// The split of a key into dictionary words: a lattice of every word that
// matches at every character, plus each character standing for itself, and
// the paths of the lowest total of word and connection costs over the whole
// key (a few kept per word, so that the next cheapest readings come too).
#include "readings/reading_split.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <tuple>

#include "readings/compound_learning.h"
#include "readings/dictionary_rows.h"
#include "readings/kanji.h"
#include "readings/letter_names.h"
#include "readings/numbers.h"
#include "readings/reading_kind.h"
#include "text/kana.h"
#include "text/sjis.h"

namespace {

// Longer keys are not split (the dialog's keys are at most 200 bytes).
constexpr size_t MaxSplitBytes = 1024;
// Bounds the lattice, and with it the memory a split takes.
constexpr size_t MaxNodes = 5000;
// A character standing for itself: kana cost about as much as a short word;
// a kanji that no word covers makes the split useless, but keeps it whole.
constexpr int OwnKanaCost = 4000;
constexpr int OwnOtherCost = 6000;
constexpr int OwnKanjiCost = 30000;
// A word at the start of a key is rarely read in its voiced form (腐れ ぐされ);
// a lone kanji inside a longer key is seldom a given name (豪 as たけし).
constexpr int InitialVoicedPenalty = 3000;
constexpr int LoneNamePenalty = 3000;
// How many of the cheapest paths each word keeps.
constexpr size_t PathsPerNode = 8;
// A number read whole (二十五, 2024) costs about as much as a common word.
constexpr int NumberCost = 2500;
// 何 read なに before a numeral (何十 なにじゅう); a numeral and the kanji
// after it where a plain noun spans them both (一人 いちにん beside ひとり),
// which must outweigh how well a numeral joins a counter.
constexpr int NaniBeforeNumberPenalty = 2000;
constexpr int CountedWordPenalty = 6000;
constexpr std::string_view Nani = "\x82\xc8\x82\xc9";  // なに
// A word after another may be read voiced (本棚 ほんだな): cheaper than the
// plain reading for the words the dictionary shows voiced mostly, dearer
// for the rest.
constexpr int VoicedBonus = 400;
constexpr int VoicedPenalty = 1800;
constexpr int VoicedAfterKanaPenalty = 2000;

// A lone kanji next to another may be read as the dictionary's compounds
// read it (母液 ぼえき, not はは), one after an ending in hiragana as its
// words read it there (乾き物 かわきもの); each such reading costs about as
// much as a plain noun, more as it is rarer in its place. In a compound,
// readings of the two kinds (音 on-style おん, kun-style おと) mix less
// often than not.
constexpr int CompoundKanjiBase = 3000;
constexpr int MixedKindsPenalty = 2000;
constexpr int AfterKanaBase = 2000;
// A lone kanji's own word there pays part of that cost for its reading.
constexpr int AfterKanaWordShare = 2;
// A kana alone before 行 names a row of the kana table.
constexpr int KanaRowBonus = 3000;
constexpr unsigned KanjiGyou = 0x8D73;                       // 行
constexpr unsigned KanjiGo = 0x8CE4;                         // 御
constexpr std::string_view Gyou = "\x82\xac\x82\xe5\x82\xa4";  // ぎょう
// A prefix (a lone kanji marked as an affix) takes the kind of the word it
// is put before (大項目 だい, 大波 おお; 御返事 ご, 御返し お).
constexpr int PrefixKindPenalty = 2000;
// A lone kanji's stem stands before its ending in kana or a native word
// (速弾き はやびき); before an on-style word or at the end of a key, after
// other characters, it is seldom meant (瞬殺 しゅんさつ, not しゅんころせ).
constexpr int StemInKanjiPenalty = 4000;
// Hiragana of the i or e row alone after a word that ends in a kanji is
// mostly the ending of a stem that kanji begins (夢占い ゆめうらない, not
// 夢占 ゆめうら and い).
constexpr int StemEndingAfterWordPenalty = 2000;

// What a character of the key reads as when no word covers it: a Latin or
// Greek letter by its name, kana in hiragana, other ASCII and half-width
// katakana in full width, the rest as it is.
std::string OwnReading(std::string_view ch) {
    unsigned code = SjisCharCode(ch, 0);
    if (const char* name = LetterName(code)) return name;
    // The small ヶ and ヵ between words are read が and か (つつじヶ丘, 三ヵ所).
    if (code == 0x8396) return "\x82\xaa";
    if (code == 0x8395) return "\x82\xa9";
    char buffer[8];
    ToFullWidth(ch, buffer, sizeof buffer);
    KatakanaToHiragana(buffer);
    return buffer;
}

struct Path {
    int32_t total;    // cost of the key up to and including the node
    int32_t before;   // node before it; -1 at the key's start
    uint8_t rank;     // which of that node's paths
};

// Where a node of the lattice comes from.
enum class Origin : uint8_t {
    Word,        // a word of the dictionary
    VoicedWord,  // the same, read voiced after the word before it
    OwnKana,     // a kana of the key standing for itself
    Loanword,    // a run of katakana, read as itself and joined as a noun
    OwnOther,    // another character of the key standing for itself
    OwnKanji,    // a kanji no word covers: the path is no reading
    Repeat,      // 々, read as the kanji before it
    CompoundHead,  // a lone kanji read as the first of a compound: another follows
    CompoundTail,  // a lone kanji read as a later one of a compound
    AfterKana,     // a lone kanji after hiragana, read as words read it there
};

bool InCompound(Origin origin) { return origin == Origin::CompoundHead || origin == Origin::CompoundTail; }

struct Node {
    uint32_t start, end;
    uint16_t left, right;
    uint8_t flags;
    Origin origin;
    ReadingKind kind;  // of a kanji read as in compounds, or where a word's reading starts
    std::string_view reading;
    uint8_t pathCount;
    Path paths[PathsPerNode];  // cheapest first
};

bool IsKanaCode(unsigned code) { return IsHiraganaCode(code) || IsKatakanaCode(code); }

// The code of the last character of a nonempty text.
unsigned LastCharCode(std::string_view text) {
    size_t last = 0;
    for (size_t i = 0; i < text.size(); i += SjisCharLength(text, i)) last = i;
    return SjisCharCode(text, last);
}

// う く す つ ぬ ふ む ゆ る and ぐ ず づ ぶ: the endings of a verb's base form.
bool IsBaseFormEnding(unsigned code) {
    constexpr unsigned endings[] = {0x82A4, 0x82AD, 0x82B7, 0x82C2, 0x82CA, 0x82D3, 0x82DE,
                                    0x82E4, 0x82E9, 0x82AE, 0x82B8, 0x82C3, 0x82D4};
    return std::find(std::begin(endings), std::end(endings), code) != std::end(endings);
}

// The hiragana of the i and e rows, with which most stems of verbs end (占い, 荒れ).
bool IsStemEnding(unsigned code) {
    constexpr unsigned endings[] = {0x82A2, 0x82AB, 0x82B5, 0x82BF, 0x82C9, 0x82D0, 0x82DD, 0x82E8,
                                    0x82AC, 0x82B6, 0x82D1, 0x82A6, 0x82AF, 0x82B9, 0x82C4, 0x82CB,
                                    0x82D6, 0x82DF, 0x82EA, 0x82B0, 0x82BA, 0x82C5, 0x82D7};
    return std::find(std::begin(endings), std::end(endings), code) != std::end(endings);
}

// A reading that starts with a voiced kana (が to ぼ).
bool StartsVoiced(std::string_view reading) {
    if (reading.size() < 2) return false;
    unsigned first = SjisCharCode(reading, 0);
    return first >= 0x82AA && first <= 0x82DA && VoicedKana(first - 1) == first;
}

bool IsKatakanaRun(unsigned code) { return IsKatakanaCode(code) || code == 0x815B; }  // and ー

bool LoneKanji(const Node& node) {
    return node.end - node.start == 2 &&
           (node.origin == Origin::Word || node.origin == Origin::VoicedWord || InCompound(node.origin) ||
            node.origin == Origin::AfterKana);
}

constexpr unsigned SmallTsu = 0x82C1;  // っ

// A lone kanji read as the stem of a verb or adjective form (殺 ころせ, 速 はや).
bool LoneStem(const Node& node) {
    return node.end - node.start == 2 && (node.origin == Origin::Word || node.origin == Origin::VoicedWord) &&
           (node.flags & FlagInflected);
}

bool IsHalfVoiced(std::string_view reading) {
    if (reading.size() < 2) return false;
    unsigned code = SjisCharCode(reading, 0);
    return code >= 0x82CF && code <= 0x82DB && (code - 0x82CF) % 3 == 0;  // ぱ ぴ ぷ ぺ ぽ
}

bool EndsWithNOrSmallTsu(std::string_view reading) {
    if (reading.size() < 2) return false;
    unsigned last = SjisCharCode(reading, reading.size() - 2);
    return last == 0x82F1 || last == SmallTsu;  // ん っ
}

// A reading shortened with っ goes only before a kana of the k, s, t rows or
// a half-voiced one (がっ before こう, not before あ).
bool FollowsSmallTsu(std::string_view reading) {
    if (reading.size() < 2) return false;
    KanaRow row = VoiceableRow(SjisCharCode(reading, 0));
    return row == KanaRow::K || row == KanaRow::S || row == KanaRow::T || IsHalfVoiced(reading);
}

bool EndsWithSmallTsu(std::string_view reading) {
    return reading.size() >= 2 && SjisCharCode(reading, reading.size() - 2) == SmallTsu;
}

// The kind of a word's reading where it starts: that of the longest reading
// in compounds of its first kanji (given) that begins it (項目 こうもく by
// こう); for a lone kanji without one, the kind its shape suggests. A kanji
// with hiragana after it is read by its native word (揉め もめ, 喜び よろこび),
// and so is a word that ends in hiragana (威張り いばり).
ReadingKind LeadingKind(const ReadingDictionary& d, const CompoundReadingSpan& compound, std::string_view surface,
                        std::string_view reading, bool hiraganaAfter) {
    if (surface.size() < 2 || !IsKanjiCode(SjisCharCode(surface, 0))) return ReadingKind::Either;
    if (surface.size() == 2 ? hiraganaAfter : IsHiraganaCode(SjisCharCode(surface, 2))) return ReadingKind::KunStyle;
    if (IsHiraganaCode(LastCharCode(surface))) return ReadingKind::KunStyle;
    size_t longest = 0;
    ReadingKind kind = surface.size() == 2 ? KindOf(reading) : ReadingKind::Either;
    for (uint32_t i = 0; i < compound.count; ++i) {
        std::string_view r = CompoundReadingText(d, compound.rows[i]);
        if (r.size() > longest && reading.substr(0, r.size()) == r) {
            longest = r.size();
            kind = static_cast<ReadingKind>(compound.rows[i].kind);
        }
    }
    return kind;
}

// What a lone kanji's word after an ending in hiragana pays for its reading:
// a share of what the dictionary's words show of that reading there (笑い者
// reads もの more often than しゃ); nothing where they show nothing.
long AfterKanaWordCost(const ReadingDictionary& d, const CompoundReadingSpan& compound, std::string_view reading) {
    for (uint32_t i = 0; i < compound.count; ++i) {
        const CompoundReadingRow& r = compound.rows[i];
        if (r.costAfterKana != NoCompoundCost && CompoundReadingText(d, r) == reading) {
            return r.costAfterKana / AfterKanaWordShare;
        }
    }
    return 0;
}

// Keeps the cheapest PathsPerNode of the offered paths, cheapest first.
void Offer(Node& node, const Path& path) {
    size_t at = node.pathCount;
    while (at > 0 && node.paths[at - 1].total > path.total) --at;
    if (at >= PathsPerNode) return;
    size_t last = node.pathCount < PathsPerNode ? node.pathCount : PathsPerNode - 1;
    for (size_t i = last; i > at; --i) node.paths[i] = node.paths[i - 1];
    node.paths[at] = path;
    if (node.pathCount < PathsPerNode) ++node.pathCount;
}

// A word of two kanji or more, no verb or adjective form, that ends in a kanji.
bool EndsInKanjiWord(const Node& node, std::string_view key) {
    if (node.origin != Origin::Word || node.end - node.start < 4 || (node.flags & FlagVerbal)) return false;
    return IsKanjiCode(LastCharCode(key.substr(node.start, node.end - node.start)));
}

struct Lattice {
    const ReadingDictionary& d;
    std::string_view key;
    std::vector<Node> nodes;
    std::vector<std::vector<uint32_t>> endingAt;  // by byte offset

    // A numeral and the kanji after it that a plain noun of the two spans
    // are read as that noun (一人 ひとり, not いちにん).
    bool SpannedByNoun(const Node& numeral, uint32_t end) const {
        for (uint32_t e : endingAt[end]) {
            const Node& word = nodes[e];
            if (word.start == numeral.start && word.origin == Origin::Word && word.flags == 0) return true;
        }
        return false;
    }

    void Add(uint32_t start, uint32_t end, uint16_t left, uint16_t right, long cost, uint8_t flags, Origin origin,
             std::string_view reading, ReadingKind kind = ReadingKind::Either) {
        Node node{start, end, left, right, flags, origin, kind, reading, 0, {}};
        if (start == 0) {
            if (origin == Origin::CompoundTail) return;
            Offer(node, Path{static_cast<int32_t>(cost + Connection(d, 0, left)), -1, 0});
        } else {
            for (uint32_t e : endingAt[start]) {
                const Node& before = nodes[e];
                if (EndsWithSmallTsu(before.reading) && !FollowsSmallTsu(reading)) continue;
                // The kanji of a compound follow one another.
                if ((origin == Origin::CompoundTail) != InCompound(before.origin) &&
                    (origin == Origin::CompoundTail || before.origin == Origin::CompoundHead)) {
                    continue;
                }
                long step = Connection(d, before.right, left) + cost;
                if (origin == Origin::CompoundTail && MixedKinds(before.kind, kind)) step += MixedKindsPenalty;
                // 何 before a numeral asks for a number (何十 なんじゅう, 何億 なんおく).
                if ((flags & FlagNumber) && before.reading == Nani) step += NaniBeforeNumberPenalty;
                if (end - start == 2 && (before.flags & FlagNumber) && LoneKanji(before) && SpannedByNoun(before, end)) {
                    step += CountedWordPenalty;
                }
                if ((before.flags & FlagAffix) && LoneKanji(before) && MixedKinds(before.kind, kind)) {
                    step += PrefixKindPenalty;
                }
                if (LoneStem(before) && kind != ReadingKind::KunStyle && IsKanjiCode(SjisCharCode(key, start))) {
                    step += StemInKanjiPenalty;
                }
                // は turns ぱ in a compound only after ん or っ (金皮 きんぴ, not 美髪 びぱつ).
                if (origin == Origin::CompoundTail && IsHalfVoiced(reading) && !EndsWithNOrSmallTsu(before.reading)) continue;
                if (origin == Origin::OwnKana && EndsInKanjiWord(before, key) && IsStemEnding(SjisCharCode(key, start))) {
                    step += StemEndingAfterWordPenalty;
                }
                // Voicing follows words, rarely a particle or an ending in kana.
                if (origin == Origin::VoicedWord && before.origin == Origin::OwnKana) step += VoicedAfterKanaPenalty;
                // A verb or adjective in its base form ends a phrase: what follows is not voiced (悪い事 わるいこと).
                if (origin == Origin::VoicedWord && (before.flags & FlagVerbal) && !(before.flags & FlagInflected)) continue;
                // Nor is a word after a numeral (its counters sound as JoinCounter
                // has them) or after the honorific 御 (一働き ひとはたらき, 御疲れ様
                // おつかれさま).
                if (origin == Origin::VoicedWord &&
                    ((before.flags & FlagNumber) || (LoneKanji(before) && SjisCharCode(key, before.start) == KanjiGo))) {
                    continue;
                }
                for (uint8_t r = 0; r < before.pathCount; ++r) {
                    Offer(node, Path{static_cast<int32_t>(before.paths[r].total + step), static_cast<int32_t>(e), r});
                }
            }
            if (node.pathCount == 0) return;  // nothing reaches start
        }
        endingAt[end].push_back(static_cast<uint32_t>(nodes.size()));
        nodes.push_back(node);
    }

    // The reading along one path ending at node n; empty when it leaves a kanji unread.
    std::string ReadingOf(int32_t n, uint8_t rank) const {
        std::vector<const Node*> path;  // last word first
        while (n >= 0) {
            const Node& node = nodes[n];
            if (node.origin == Origin::OwnKanji) return {};
            path.push_back(&node);
            n = node.paths[rank].before;
            rank = node.paths[rank].rank;
        }
        std::vector<std::string> pieces;
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            const Node& node = **it;
            if (node.origin != Origin::Repeat) {
                pieces.emplace_back(node.reading);
                continue;
            }
            // 々 repeats the reading of the lone kanji before it; after anything else it has none.
            if (it == path.rbegin() || !LoneKanji(**(it - 1))) return {};
            pieces.push_back(pieces.back());
        }
        std::string reading;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Node& node = *path[path.size() - 1 - i];
            if (i + 1 < pieces.size() && IsKanjiCode(SjisCharCode(key, path[path.size() - 2 - i]->start))) {
                ShortenCountedForm(pieces[i]);
            }
            if (i + 1 < pieces.size() && (node.flags & FlagNumber)) {
                const Node& next = *path[path.size() - 2 - i];
                if (LoneKanji(node) && next.kind == ReadingKind::KunStyle &&
                    !(next.flags & (FlagNumber | FlagCounter)) && ToNativeNumeral(pieces[i])) {
                    // 一 before a native word is ひと, and neither changes further.
                } else if (next.flags & FlagCounter) {
                    JoinCounter(pieces[i], pieces[i + 1]);
                } else if (LoneKanji(node) && next.kind == ReadingKind::OnStyle && !(next.flags & FlagNumber)) {
                    JoinNumber(pieces[i], pieces[i + 1], false);
                }
            }
            reading += pieces[i];
        }
        return reading;
    }
};

// Connection ids for a number read whole: those of the numeral 二.
void NumberIds(const ReadingDictionary& d, uint16_t& left, uint16_t& right) {
    left = right = NoId;
    uint32_t index;
    if (!FindSurface(d, "\x93\xf1", index)) return;
    const SurfaceRow& s = d.surfaces[index];
    for (uint32_t i = s.firstRecord; i < s.firstRecord + s.recordCount; ++i) {
        if (d.records[i].flags & FlagNumber) {
            left = d.records[i].left;
            right = d.records[i].right;
            return;
        }
    }
}

}  // namespace

void SplitReadings(const ReadingDictionary& d, std::string_view key, size_t proposals, std::vector<std::string>& out,
                   bool keyAsWord) {
    if (key.empty() || key.size() > MaxSplitBytes) return;
    std::vector<uint32_t> starts;
    for (size_t i = 0; i < key.size(); i += SjisCharLength(key, i)) starts.push_back(static_cast<uint32_t>(i));
    // The nodes keep views of these texts, which therefore never move.
    std::deque<std::string> own;
    Lattice lattice{d, key, {}, std::vector<std::vector<uint32_t>>(key.size() + 1)};
    // Room for every node at once: the lattice's share of memory is then one block.
    lattice.nodes.reserve(std::min<size_t>(MaxNodes, starts.size() * 64) + starts.size() * 3);
    uint16_t numberLeft, numberRight;
    NumberIds(d, numberLeft, numberRight);
    size_t numeralsUntil = 0;

    std::vector<unsigned> codes;  // of the key's characters
    codes.reserve(starts.size());
    for (uint32_t start : starts) codes.push_back(SjisCharCode(key, start));
    // Where the c-th character starts; the key's end after the last.
    auto boundary = [&](size_t c) { return c < starts.size() ? starts[c] : static_cast<uint32_t>(key.size()); };
    // A kanji followed by hiragana is mostly the stem of a verb or adjective
    // (土作り, 深読み): it ends the run of kanji before it.
    auto runKanjiAt = [&](size_t c) {
        if (c >= codes.size() || !IsKanjiCode(codes[c])) return false;
        return c + 1 == codes.size() || !IsHiraganaCode(codes[c + 1]);
    };
    for (size_t c = 0; c < starts.size(); ++c) {
        uint32_t p = starts[c];
        uint32_t lo = 0, hi = d.surfaceCount;
        // A kanji next to another, other than a numeral, may be read as
        // compounds read it; one after hiragana, as the dictionary's words
        // read it there.
        CompoundReadingSpan compound;
        bool head = runKanjiAt(c + 1), tail = c > 0 && runKanjiAt(c - 1);
        bool afterKana = KanjiAfterKana(codes.data(), c, codes.size());
        if (runKanjiAt(c) && (head || tail || afterKana) && NumeralRunLength(key, p) == 0) {
            compound = CompoundReadingsOf(d, codes[c]);
        }
        for (uint32_t i = 0; i < compound.count && lattice.nodes.size() < MaxNodes; ++i) {
            const CompoundReadingRow& r = compound.rows[i];
            std::string_view reading = CompoundReadingText(d, r);
            // After a verb's base form the kanji is not voiced as after a stem
            // (言う事 いうこと, 飛ぶ鳥 とぶとり; 願い事 ねがいごと).
            bool afterBaseForm = afterKana && IsBaseFormEnding(codes[c - 1]) && StartsVoiced(reading);
            if (afterKana && r.costAfterKana != NoCompoundCost && !EndsWithSmallTsu(reading) && !afterBaseForm) {
                lattice.Add(p, p + 2, d.nounLeft, d.nounRight, AfterKanaBase + r.costAfterKana, 0, Origin::AfterKana,
                            reading);
            }
            if (head && r.costFirst != NoCompoundCost) {
                lattice.Add(p, p + 2, d.nounLeft, d.nounRight, CompoundKanjiBase + r.costFirst, 0,
                            Origin::CompoundHead, reading, static_cast<ReadingKind>(r.kind));
            }
            if (tail && r.costLater != NoCompoundCost && (head || !EndsWithSmallTsu(reading))) {
                lattice.Add(p, p + 2, d.nounLeft, d.nounRight, CompoundKanjiBase + r.costLater, 0,
                            Origin::CompoundTail, reading, static_cast<ReadingKind>(r.kind));
            }
        }
        // A word's kind is asked for only of a prefix and after a prefix, a numeral or a stem.
        bool kindMatters = false;
        for (uint32_t e : lattice.endingAt[p]) {
            const Node& before = lattice.nodes[e];
            kindMatters = kindMatters || (before.flags & FlagNumber) || ((before.flags & FlagAffix) && LoneKanji(before)) ||
                          LoneStem(before);
        }
        CompoundReadingSpan leading;  // of the kanji at p, looked up when a kind is asked for
        bool leadingKnown = false;
        for (size_t e = c + 1; e <= starts.size() && lattice.nodes.size() < MaxNodes; ++e) {
            uint32_t q = boundary(e);
            std::string_view piece = key.substr(p, q - p);
            NarrowToPrefix(d, piece, lo, hi);
            if (lo >= hi) break;
            if (SurfaceText(d, lo) != piece || (!keyAsWord && p == 0 && q == key.size())) continue;
            const SurfaceRow& s = d.surfaces[lo];
            for (uint32_t i = s.firstRecord; i < s.firstRecord + s.recordCount && lattice.nodes.size() < MaxNodes; ++i) {
                const RecordRow& r = d.records[i];
                std::string_view reading = ReadingText(d, r);
                // A lone kanji inside a longer key is seldom a given name (豪 as たけし).
                long nameCost = q - p == 2 && (r.flags & FlagProperNoun) ? LoneNamePenalty : 0;
                long cost = r.cost + nameCost + (p == 0 && VoicedFormOfAnother(d, s, reading) ? InitialVoicedPenalty : 0);
                // A kana standing alone before 行 names a row of the kana table (カ行 かぎょう).
                if (codes[c] == KanjiGyou && reading == Gyou && c > 0 && IsKanaCode(codes[c - 1]) &&
                    (c == 1 || !IsKanaCode(codes[c - 2]))) {
                    cost -= KanaRowBonus;
                }
                if (q - p == 2 && afterKana) cost += AfterKanaWordCost(d, compound, reading);
                ReadingKind kind = ReadingKind::Either;
                if (kindMatters || (q - p == 2 && (r.flags & FlagAffix))) {
                    if (!leadingKnown && IsKanjiCode(codes[c])) leading = CompoundReadingsOf(d, codes[c]);
                    leadingKnown = true;
                    kind = LeadingKind(d, leading, piece, reading, q < key.size() && IsHiraganaCode(SjisCharCode(key, q)));
                }
                lattice.Add(p, q, r.left, r.right, cost, r.flags, Origin::Word, reading, kind);
                // A native reading that already ends with the kana after the
                // word takes it in (其 それ before れ gives 其れ それ); one
                // read on-style has no such ending (追 つい before い).
                if (q + 2 <= key.size() && IsHiraganaCode(SjisCharCode(key, q)) && reading.size() >= 2 &&
                    KindOf(reading) != ReadingKind::OnStyle &&
                    reading.substr(reading.size() - 2) == key.substr(q, 2)) {
                    lattice.Add(p, q + 2, r.left, r.right, cost, r.flags, Origin::Word, reading);
                }
                unsigned first = reading.size() >= 2 ? SjisCharCode(reading, 0) : 0;
                // ち is voiced only where the dictionary shows it (鼻血 はなぢ).
                bool voices = VoicedKana(first) != first && (first != 0x82BF || (r.flags & FlagVoices));
                // An affix stays plain unless the longer words show it voiced mostly (話好き はなしずき).
                bool affixStaysPlain = (r.flags & FlagAffix) && !(r.flags & FlagVoices);
                if (p > 0 && !(r.flags & (FlagCounter | FlagNumber)) && !affixStaysPlain && voices) {
                    std::string& voiced = own.emplace_back(reading);
                    voiced[1] = static_cast<char>(VoicedKana(first) & 0xFF);
                    long voicedCost = r.cost + nameCost + ((r.flags & FlagVoices) ? -VoicedBonus : VoicedPenalty) +
                                      (q - p == 2 && afterKana ? AfterKanaWordCost(d, compound, voiced) : 0);
                    lattice.Add(p, q, r.left, r.right, voicedCost, r.flags, Origin::VoicedWord, voiced, kind);
                }
            }
        }
        // A run of numerals read as one number, from its first character;
        // one kanji numeral alone is left to the words.
        if (p >= numeralsUntil) {
            size_t run = NumeralRunLength(key, p);
            uint64_t value;
            std::string_view numeral = key.substr(p, run);
            if (run > 0 && (run > 2 || HasArabicDigit(numeral)) && NumeralValue(numeral, value)) {
                own.push_back(NumberReading(value));
                lattice.Add(p, static_cast<uint32_t>(p + run), numberLeft, numberRight, NumberCost, FlagNumber,
                            Origin::Word, own.back());
            }
            numeralsUntil = p + (run ? run : 1);
        }
        uint32_t q = p + static_cast<uint32_t>(SjisCharLength(key, p));
        unsigned code = SjisCharCode(key, p);
        bool kanji = IsKanjiCode(code);
        bool kana = IsHiraganaCode(code) || IsKatakanaCode(code);
        own.push_back(OwnReading(key.substr(p, q - p)));
        Origin origin = code == 0x8158 ? Origin::Repeat  // 々
                        : kanji        ? Origin::OwnKanji
                        : kana         ? Origin::OwnKana
                                       : Origin::OwnOther;
        int cost = origin == Origin::OwnKanji ? OwnKanjiCost : origin == Origin::OwnOther ? OwnOtherCost : OwnKanaCost;
        lattice.Add(p, q, NoId, NoId, cost, 0, origin, own.back());
        // A run of katakana is mostly a loanword, which suffixes follow as
        // they follow nouns (アジア人 あじあじん).
        if (IsKatakanaCode(code) && (c == 0 || !IsKatakanaRun(codes[c - 1]))) {
            size_t e = c;
            std::string reading;
            for (; e < codes.size() && IsKatakanaRun(codes[e]); ++e) {
                reading += OwnReading(key.substr(starts[e], boundary(e + 1) - starts[e]));
            }
            if (e > c + 1) {
                own.push_back(std::move(reading));
                lattice.Add(p, boundary(e), d.nounLeft, d.nounRight, OwnKanaCost, 0, Origin::Loanword, own.back());
            }
        }
    }

    // The cheapest complete paths over every node that ends the key.
    std::vector<std::tuple<long, int32_t, uint8_t>> ends;
    for (uint32_t e : lattice.endingAt[key.size()]) {
        const Node& node = lattice.nodes[e];
        if (node.origin == Origin::CompoundHead) continue;
        long stemAtEnd = LoneStem(node) && node.start > 0 ? StemInKanjiPenalty : 0;
        for (uint8_t r = 0; r < node.pathCount; ++r) {
            ends.emplace_back(node.paths[r].total + Connection(d, node.right, 0) + stemAtEnd, static_cast<int32_t>(e), r);
        }
    }
    std::sort(ends.begin(), ends.end());
    // The first few different split readings, whether the key's whole-word
    // readings have them already or not.
    std::vector<std::string> splits;
    for (const auto& [total, node, rank] : ends) {
        if (splits.size() >= proposals) break;
        AddUnique(splits, lattice.ReadingOf(node, rank));
    }
    for (const std::string& reading : splits) AddUnique(out, reading);
}
