#include "readings/compound_learning.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "readings/kanji.h"
#include "readings/reading_kind.h"
#include "text/kana.h"
#include "text/sjis.h"

namespace {

constexpr unsigned SmallTsu = 0x82C1;  // っ
constexpr unsigned Repeat = 0x8158;    // 々
// A compound is cut in at most this many ways; more leave it uncounted.
constexpr size_t MaxCuts = 8;
// Kanji seen in fewer compounds (or in fewer words after hiragana) keep
// the readings they have alone there.
constexpr double MinCompounds = 4;
// Costs as the word list scales them: about 700 for each factor of e.
constexpr double CostScale = 700;
constexpr double Smoothing = 0.2;
constexpr size_t MaxReadingsPerKanji = 6;
constexpr double MinCompanions = 3;

enum Place { First, Later, AfterKana, PlaceCount };

bool ShortensBefore(unsigned last) {
    return last == 0x82AD || last == 0x82AB || last == 0x82BF || last == 0x82C2;  // く き ち つ
}

std::string WithKana(std::string_view reading, size_t at, unsigned code) {
    std::string out(reading);
    out[at] = static_cast<char>(code >> 8);
    out[at + 1] = static_cast<char>(code & 0xFF);
    return out;
}

// The forms a lone kanji's reading takes at place i of n: as it is, voiced
// after another kanji, shortened before one, or both.
std::vector<std::string> Forms(std::string_view reading, size_t i, size_t n) {
    std::vector<std::string> forms{std::string(reading)};
    if (i > 0) {
        unsigned first = SjisCharCode(reading, 0);
        for (bool semi : {false, true}) {
            unsigned voiced = VoicedKana(first, semi);
            if (voiced != first) forms.push_back(WithKana(reading, 0, voiced));
        }
    }
    if (i + 1 < n && reading.size() >= 4 && ShortensBefore(SjisCharCode(reading, reading.size() - 2))) {
        size_t count = forms.size();
        for (size_t f = 0; f < count; ++f) forms.push_back(WithKana(forms[f], forms[f].size() - 2, SmallTsu));
    }
    return forms;
}

struct Cutter {
    const std::vector<std::vector<std::string>>& forms;  // by kanji place
    std::string_view reading;
    std::vector<size_t> chosen;
    std::vector<std::vector<size_t>> cuts;

    void From(size_t i, size_t at) {
        if (cuts.size() > MaxCuts) return;
        if (i == forms.size()) {
            if (at == reading.size()) cuts.push_back(chosen);
            return;
        }
        for (size_t f = 0; f < forms[i].size(); ++f) {
            const std::string& form = forms[i][f];
            if (reading.compare(at, form.size(), form) != 0) continue;
            chosen[i] = f;
            From(i + 1, at + form.size());
        }
    }
};

// A reading is of the kind its compounds mostly pair it with; where they
// say little, of the kind its shape suggests.
ReadingKind KindByCompany(std::string_view reading, const std::array<double, 2>& company) {
    double kun = company[0], on = company[1];
    if (kun + on >= MinCompanions) {
        if (on >= 2 * kun) return ReadingKind::OnStyle;
        if (kun >= 2 * on) return ReadingKind::KunStyle;
    }
    return KindOf(reading);
}

}  // namespace

bool KanjiAfterKana(const unsigned* codes, size_t i, size_t n) {
    constexpr unsigned No = 0x82CC;  // の
    if (i < 2 || !IsHiraganaCode(codes[i - 1]) || codes[i - 1] == No) return false;
    constexpr unsigned O = 0x82A8, Go = 0x82B2;  // お ご
    if (codes[i - 1] == O || codes[i - 1] == Go) return false;
    if (!IsKanjiCode(codes[i - 2]) && !IsHiraganaCode(codes[i - 2])) return false;
    return i + 1 == n || !IsHiraganaCode(codes[i + 1]);
}

std::vector<LearnedKanji> LearnCompoundReadings(const std::vector<LexiconWord>& words) {
    // The readings of each kanji alone.
    std::unordered_map<unsigned, std::set<std::string>> alone;
    for (const LexiconWord& w : words) {
        if (w.plain && w.surface.size() == 2 && IsKanjiCode(SjisCharCode(w.surface, 0)) && w.reading.size() % 2 == 0) {
            alone[SjisCharCode(w.surface, 0)].emplace(w.reading);
        }
    }
    // Weighted counts by kanji and reading, by place.
    std::map<std::pair<unsigned, std::string>, std::array<double, PlaceCount>> seen;
    std::set<std::pair<std::string_view, std::string_view>> done;
    // Weighted counts of the kun-style and on-style readings beside each.
    std::map<std::pair<unsigned, std::string>, std::array<double, 2>> company;
    std::vector<std::vector<std::string>> forms;
    std::vector<unsigned> codes;
    for (const LexiconWord& w : words) {
        if (!w.plain || w.surface.size() < 4 || w.surface.size() % 2) continue;
        if (!done.emplace(w.surface, w.reading).second) continue;  // one count per word, whatever its parts of speech
        size_t n = w.surface.size() / 2;
        codes.clear();
        forms.assign(n, {});
        bool usable = true, allKanji = true;
        for (size_t i = 0; i < n && usable; ++i) {
            unsigned code = SjisCharCode(w.surface, 2 * i);
            codes.push_back(code);
            if (IsHiraganaCode(code) || IsKatakanaCode(code)) {
                // Kana read as themselves (katakana as hiragana).
                char kana[3] = {w.surface[2 * i], w.surface[2 * i + 1], '\0'};
                KatakanaToHiragana(kana);
                forms[i].emplace_back(kana, 2);
                allKanji = false;
                continue;
            }
            auto it = alone.find(code);
            usable = IsKanjiCode(code) && code != Repeat && it != alone.end();
            if (!usable) break;
            for (const std::string& r : it->second) {
                for (std::string& f : Forms(r, i, n)) forms[i].push_back(std::move(f));
            }
        }
        if (!usable) continue;
        // The places counted: every kanji of a word of kanji alone; in other
        // words, a kanji after an ending in hiragana (乾き物's 物).
        std::vector<int> place(n, -1);
        for (size_t i = 0; i < n; ++i) {
            if (allKanji) {
                place[i] = i == 0 ? First : Later;
            } else if (IsKanjiCode(codes[i]) && KanjiAfterKana(codes.data(), i, n)) {
                place[i] = AfterKana;
            }
        }
        if (std::find_if(place.begin(), place.end(), [](int p) { return p >= 0; }) == place.end()) continue;
        Cutter cutter{forms, w.reading, std::vector<size_t>(n), {}};
        cutter.From(0, 0);
        if (cutter.cuts.empty() || cutter.cuts.size() > MaxCuts) continue;
        // Cuts that read the word alike count once between them.
        std::set<std::vector<std::string>> distinct;
        for (const auto& cut : cutter.cuts) {
            std::vector<std::string> pieces;
            for (size_t i = 0; i < n; ++i) pieces.push_back(forms[i][cut[i]]);
            distinct.insert(std::move(pieces));
        }
        double weight = 1.0 / double(distinct.size());
        for (const auto& pieces : distinct) {
            for (size_t i = 0; i < n; ++i) {
                if (place[i] >= 0) seen[{codes[i], pieces[i]}][place[i]] += weight;
                if (!allKanji) continue;
                // Which kinds of readings this one keeps company with.
                for (size_t j = 0; j < n; ++j) {
                    ReadingKind kind = j == i ? ReadingKind::Either : KindOf(pieces[j]);
                    if (kind != ReadingKind::Either) company[{codes[i], pieces[i]}][kind == ReadingKind::OnStyle] += weight;
                }
            }
        }
    }

    std::vector<LearnedKanji> out;
    for (auto it = seen.begin(); it != seen.end();) {
        unsigned code = it->first.first;
        auto end = it;
        std::array<double, PlaceCount> total{};
        size_t kinds = 0;
        for (; end != seen.end() && end->first.first == code; ++end, ++kinds) {
            for (int p = 0; p < PlaceCount; ++p) total[p] += end->second[p];
        }
        if (total[First] + total[Later] >= MinCompounds || total[AfterKana] >= MinCompounds) {
            LearnedKanji kanji{code, {}};
            auto cost = [&](double count, double total) {
                if (total < MinCompounds) return NoCompoundCost;
                double p = (count + Smoothing) / (total + Smoothing * double(kinds));
                return static_cast<int16_t>(std::clamp(std::lround(-std::log(p) * CostScale), 0L, 30000L));
            };
            for (auto r = it; r != end; ++r) {
                const auto& count = r->second;
                kanji.readings.push_back(LearnedReading{r->first.second, cost(count[First], total[First]),
                                                        cost(count[Later], total[Later]),
                                                        cost(count[AfterKana], total[AfterKana]),
                                                        KindByCompany(r->first.second, company[r->first])});
            }
            // The likeliest few, by their best place, bound the work of a split.
            auto best = [](const LearnedReading& r) { return std::min({r.costFirst, r.costLater, r.costAfterKana}); };
            std::stable_sort(kanji.readings.begin(), kanji.readings.end(),
                             [&](const LearnedReading& a, const LearnedReading& b) { return best(a) < best(b); });
            if (kanji.readings.size() > MaxReadingsPerKanji) kanji.readings.resize(MaxReadingsPerKanji);
            out.push_back(std::move(kanji));
        }
        it = end;
    }
    return out;
}
