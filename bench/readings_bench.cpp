// Figures for the built-in reading dictionary (YomixReadings.dic beside the
// benchmark): opening it (mapping and every check), the lookup of a word
// found whole, the split of a 200-byte key, and the heap the lookups take
// beyond the mapping (counter heap_peak_bytes, counted by this program's own
// operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "base/filesys.h"
#include "readings/reading_dictionary.h"
#include "text/codepage.h"

namespace {

std::atomic<size_t> g_heapNow{0}, g_heapPeak{0};

std::string Path() { return ExecutableDirectory() + ReadingDictionaryFileName; }

std::string Sjis(const char* utf8) {
    std::string out;
    Utf8ToSjis(utf8, out);
    return out;
}

// Heap taken while fn runs, at its highest, beyond what was taken before.
template <typename Fn> size_t HeapPeakOf(Fn&& fn) {
    size_t before = g_heapNow.load();
    g_heapPeak = before;
    fn();
    return g_heapPeak.load() - before;
}

bool OpenOrSkip(benchmark::State& state, ReadingDictionary& d) {
    if (OpenReadingDictionary(Path(), d, nullptr)) return true;
    state.SkipWithError("no YomixReadings.dic beside the benchmark");
    return false;
}

void BM_ReadingsOpen(benchmark::State& state) {
    ReadingDictionary d;
    if (!OpenOrSkip(state, d)) return;
    CloseReadingDictionary(d);
    size_t heap = 0;
    for (auto _ : state) {
        heap = std::max(heap, HeapPeakOf([&] { OpenReadingDictionary(Path(), d, nullptr); }));
        CloseReadingDictionary(d);
    }
    state.counters["heap_peak_bytes"] = double(heap);
}
BENCHMARK(BM_ReadingsOpen)->Unit(benchmark::kMillisecond);

// Looks up the keys in turn, one per iteration, with the heap at its highest.
void MeasureLookups(benchmark::State& state, const std::vector<std::string>& keys) {
    ReadingDictionary d;
    ReadingDictionaryGuard guard(d);
    if (!OpenOrSkip(state, d)) return;
    size_t i = 0, heap = 0;
    for (auto _ : state) {
        const std::string& key = keys[i++ % keys.size()];
        heap = std::max(heap, HeapPeakOf([&] { benchmark::DoNotOptimize(DictionaryReadings(d, key)); }));
    }
    state.counters["key_bytes"] = double(keys[0].size());
    state.counters["heap_peak_bytes"] = double(heap);
}

void BM_ReadingsWholeWord(benchmark::State& state) {
    std::vector<std::string> words;
    for (const char* w : {"日本", "漢字", "東京", "見る", "自然", "言語", "処理", "読み込む", "会社", "一"}) {
        words.push_back(Sjis(w));
    }
    MeasureLookups(state, words);
}
BENCHMARK(BM_ReadingsWholeWord)->Unit(benchmark::kMicrosecond);

void BM_ReadingsSplit200(benchmark::State& state) {
    // 100 kanji no word covers whole: compounds, names and numbers in a row.
    std::string key;
    const std::string piece = Sjis("東京都庁舎自然言語処理二十五日高橋旅行会社株式市場経済成長率");
    while (key.size() + piece.size() <= 200) key += piece;
    key += piece.substr(0, 200 - key.size());
    MeasureLookups(state, {key});
}
BENCHMARK(BM_ReadingsSplit200)->Unit(benchmark::kMicrosecond);

// The most words at every position: 100 times a kanji with many readings,
// which fills the lattice to its bound.
void BM_ReadingsSplitCrowded(benchmark::State& state) {
    std::string key;
    for (int i = 0; i < 100; ++i) key += Sjis(state.range(0) ? "日" : "一");
    MeasureLookups(state, {key});
}
BENCHMARK(BM_ReadingsSplitCrowded)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

// Every allocation of the program is counted, with its size kept in front of it.
void* operator new(size_t size) {
    void* p = std::malloc(size + 16);
    if (!p) throw std::bad_alloc();
    *static_cast<size_t*>(p) = size;
    size_t now = g_heapNow += size;
    size_t peak = g_heapPeak.load();
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    void* base = static_cast<char*>(p) - 16;
    g_heapNow -= *static_cast<size_t*>(base);
    std::free(base);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }
