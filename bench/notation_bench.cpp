// Figures for the notation formatter: a common key, and keys whose many
// separator runs recur throughout the reading, the worst case of the ruby
// alignment search. Each iteration is one writing call.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "notation/notation.h"

namespace {

void RunFormat(benchmark::State& state, const std::string& key, const std::string& reading) {
    std::vector<char> buffer(FormatNotation(KindRuby, nullptr, key.c_str(), reading.c_str()) + 1);
    for (auto _ : state) {
        size_t n = FormatNotation(KindRuby, buffer.data(), key.c_str(), reading.c_str());
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    state.counters["key_bytes"] = static_cast<double>(key.size());
    state.counters["reading_bytes"] = static_cast<double>(reading.size());
    state.counters["result_bytes"] = static_cast<double>(buffer.size() - 1);
}

void BM_FormatNotationTypical(benchmark::State& state) {
    RunFormat(state,
              "\x8E\xE6\x82\xE8\x88\xB5\x82\xA2\x90\xE0\x96\xBE\x8F\x91",  // 取り扱い説明書
              "\x82\xC6\x82\xE8\x82\xA0\x82\xC2\x82\xA9\x82\xA2\x82\xB9\x82\xC2\x82\xDF\x82\xA2\x82\xB5\x82\xE5");  // とりあつかいせつめいしょ
}
BENCHMARK(BM_FormatNotationTypical);

std::string Repeat(const char* unit, size_t maxBytes) {
    std::string text;
    std::string_view piece(unit);
    while (text.size() + piece.size() <= maxBytes) text += piece;
    return text;
}

// 200-byte keys and readings, the longest the program passes.
void BM_FormatNotationWorst(benchmark::State& state) {
    const char* const kNo = "\x82\xCC";  // の
    std::string key, reading;
    switch (state.range(0)) {
    case 0:  // 漢の漢の… against のの…
        key = Repeat("\x8A\xBF\x82\xCC", 200);
        reading = Repeat(kNo, 200);
        break;
    case 1:  // aのaの… : the shortest base between runs gives the most runs
        key = Repeat("a\x82\xCC", 200);
        reading = Repeat(kNo, 200);
        break;
    case 2:  // 漢のの漢のの… : overlapping occurrences of a two-kana run
        key = Repeat("\x8A\xBF\x82\xCC\x82\xCC", 200);
        reading = Repeat(kNo, 200);
        break;
    default:  // 漢の漢の… against のかのか…, half the reading matching
        key = Repeat("\x8A\xBF\x82\xCC", 200);
        reading = Repeat("\x82\xCC\x82\xA9", 200);
        break;
    }
    RunFormat(state, key, reading);
}
BENCHMARK(BM_FormatNotationWorst)->ArgName("case")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
