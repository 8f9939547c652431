// A plain reading of the ruby rules for the plain-text set: segmentation step
// by step, then the alignment as an exhaustive search that tries every
// combination of choices, without remembering anything. It classifies
// characters with its own copies of the rules, so that a fault in the
// program's classifiers cannot hide by being shared. Shared by the tests and
// the notation fuzz target.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace notation_reference {

inline bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool IsTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// A lead byte counts as half of a pair only when a valid trail byte follows, so a lone or final
// lead byte is one character. Each step is therefore at least 1 and never passes the end.
inline size_t CharLength(std::string_view s, size_t i) {
    return i + 1 < s.size() && IsLead(static_cast<unsigned char>(s[i])) && IsTrail(static_cast<unsigned char>(s[i + 1]))
               ? 2
               : 1;
}

// Needs i < s.size(), at a character start.
inline unsigned CharCode(std::string_view s, size_t i) {
    unsigned first = static_cast<unsigned char>(s[i]);
    return CharLength(s, i) == 2 ? first << 8 | static_cast<unsigned char>(s[i + 1]) : first;
}

inline bool IsHiragana(unsigned c) { return c >= 0x829F && c <= 0x82F1; }                // ぁ to ん
inline bool IsKatakana(unsigned c) { return c >= 0x8340 && c <= 0x8396 && c != 0x837F; }  // ァ to ヶ
// Hiragana and their iteration marks ゝ ゞ, 、 。
inline bool IsSeparator(unsigned c) { return IsHiragana(c) || c == 0x8154 || c == 0x8155 || c == 0x8141 || c == 0x8142; }

// The classes readers tell apart, as far as the choice of ｜ needs them.
enum class Cls { Kanji, Hiragana, Katakana, WideAlnum, NarrowAlnum, Other };

inline Cls ClassOf(unsigned c) {
    if (c == 0x8157 || c == 0x8158 || c == 0x8159 || c == 0x815A || c == 0x8396 || c == 0x81A6)
        return Cls::Kanji;  // 仝 々 〆 〇 ヶ ※
    if ((c >= 0x889F && c <= 0x9872) || (c >= 0x989F && c <= 0xEAA4) || (c >= 0xED40 && c <= 0xEEEC) ||
        (c >= 0xFA5C && c <= 0xFC4B))
        return Cls::Kanji;
    if (IsHiragana(c) || c == 0x8154 || c == 0x8155) return Cls::Hiragana;
    if (IsKatakana(c) || c == 0x8152 || c == 0x8153 || c == 0x815B) return Cls::Katakana;  // ヽ ヾ ー
    if ((c >= 0x824F && c <= 0x8258) || (c >= 0x8260 && c <= 0x8279) || (c >= 0x8281 && c <= 0x829A) ||
        (c >= 0x839F && c <= 0x83B6) || (c >= 0x83BF && c <= 0x83D6) || (c >= 0x8440 && c <= 0x8460) ||
        (c >= 0x8470 && c <= 0x8491))
        return Cls::WideAlnum;  // ０-９ Ａ-Ｚ ａ-ｚ, Greek, Cyrillic
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return Cls::NarrowAlnum;
    return Cls::Other;
}

// What stands before a base: unknown (the base alone decides), text the base
// would run on from, or a run of characters of a class.
struct Before {
    enum Kind { Unknown, Joins, Run, EveryBase } kind = Unknown;  // EveryBase: ｜ before every base
    Cls run = Cls::Other;
};

// On the scale of a reading's byte length: a kanji weighs 4, like two kana of reading, so 日の
// weighs 4 + 2 = 6.
inline long long Weight(std::string_view s) {
    long long w = 0;
    for (size_t i = 0; i < s.size(); i += CharLength(s, i)) {
        unsigned c = CharCode(s, i);
        w += CharLength(s, i) == 1 ? 1 : IsHiragana(c) || IsKatakana(c) ? 2 : 4;
    }
    return w;
}

// The first occurrence of what at a character start at or after from.
inline size_t Find(std::string_view text, std::string_view what, size_t from = 0) {
    // Stepping by characters keeps a match from starting on a trail byte.
    for (size_t i = from; i + what.size() <= text.size(); i += CharLength(text, i)) {
        if (text.compare(i, what.size(), what) == 0) return i;
    }
    return std::string_view::npos;
}

// A base of one class (not Other) reads by itself after a run of another
// class; unknown, only a base all of the kanji class goes without ｜.
inline std::string Piece(std::string_view base, std::string_view reading, Before before) {
    bool bar = false;
    if (!base.empty()) {
        Cls first = ClassOf(CharCode(base, 0));
        bool uniform = true;
        for (size_t i = 0; i < base.size(); i += CharLength(base, i))
            if (ClassOf(CharCode(base, i)) != first) uniform = false;
        if (before.kind == Before::Joins || before.kind == Before::EveryBase) bar = true;
        else if (before.kind == Before::Run) bar = !uniform || first == Cls::Other || first == before.run;
        else bar = !uniform || first != Cls::Kanji;
    }
    // ｜ base 《 reading 》
    return (bar ? "\x81\x62" : "") + std::string(base) + "\x81\x73" + std::string(reading) + "\x81\x74";
}

// The class a base after this separator run follows.
inline Before AfterRun(std::string_view run, Before before) {
    if (before.kind == Before::EveryBase) return before;
    size_t last = 0;
    for (size_t i = 0; i < run.size(); i += CharLength(run, i)) last = i;
    return Before{Before::Run, ClassOf(CharCode(run, last))};
}

struct Result {
    // unmatched counts skipped runs, plus one if the last base or its reading alone is empty;
    // error sums squared differences of weight and reading length.
    long long unmatched, matched, error;
    std::string text;
};

inline long long Square(long long v) { return v * v; }

inline Result Evaluate(const std::vector<std::string>& bases, const std::vector<std::string>& runs, size_t i,
                       std::string_view r, Before before) {
    const std::string& base = bases[i];
    long long w = Weight(base);
    long long length = static_cast<long long>(r.size());
    if (base.empty() && r.empty()) return {0, 0, 0, ""};
    if (i + 1 == bases.size())
        return {base.empty() || r.empty() ? 1 : 0, 0, Square(w - length), Piece(base, r, before)};
    const std::string& k = runs[i];
    Result skip = Evaluate(bases, runs, i + 1, r, AfterRun(k, before));
    Result best{skip.unmatched + 1, skip.matched, skip.error + Square(w), Piece(base, "", before) + k + skip.text};
    for (size_t p = Find(r, k); p != std::string_view::npos; p = Find(r, k, p + CharLength(r, p))) {
        Result after = Evaluate(bases, runs, i + 1, r.substr(p + k.size()), AfterRun(k, before));
        Result c{after.unmatched, after.matched + 1, after.error + Square(w - static_cast<long long>(p)),
                 Piece(base, r.substr(0, p), before) + k + after.text};
        bool better = c.unmatched < best.unmatched ||
                      (c.unmatched == best.unmatched &&
                       (c.matched > best.matched || (c.matched == best.matched && c.error < best.error)));
        if (better) best = c;
    }
    return best;
}

inline std::string Ruby(std::string_view key, std::string_view reading, Before before = Before{}) {
    std::string out;
    std::string_view r = reading;
    std::vector<std::string> bases(1);
    std::vector<std::string> runs;
    bool collected = false;
    auto separatorAt = [&](size_t i) { return IsSeparator(CharCode(key, i)); };
    size_t pos = 0;
    while (pos < key.size()) {
        size_t end = pos;
        while (end < key.size() && separatorAt(end)) end += CharLength(key, end);
        std::string_view run = key.substr(pos, end - pos);
        if (!run.empty()) {
            size_t found = Find(r, run);
            if (found == std::string_view::npos) {
                bases.back() += run;
                collected = true;
            } else if (collected) {
                runs.emplace_back(run);
                bases.emplace_back();
            } else if (found == 0) {
                out += run;
                r.remove_prefix(run.size());
                pos = end;
                continue;
            } else {
                bases.back() += run;
                collected = true;
            }
            pos = end;
            if (pos == key.size()) break;
        }
        size_t stop = pos;
        while (stop < key.size() && !separatorAt(stop)) stop += CharLength(key, stop);
        bases.back() += key.substr(pos, stop - pos);
        collected = collected || stop > pos;
        pos = stop;
    }
    if (!out.empty()) before = AfterRun(out, before);
    if (!collected) return out + Piece("", r, before);
    return out + Evaluate(bases, runs, 0, r, before).text;
}

}  // namespace notation_reference
