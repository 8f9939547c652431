// Figures for the dictionary at its largest size, 30000 entries: the lookup
// of the last entry (the slowest hit), loading the data file, saving it.
// Keys are three or four kanji drawn from a set of 64, so the first four
// bytes of a key (two kanji) tell most keys apart, as in real dictionaries.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "dict/data_file.h"
#include "dict/entry_store.h"

namespace {

constexpr int EntryCount = 30000;

std::string Kanji(int n) {
    // 0x8C80 to 0x8CBF: first-level kanji with valid second bytes.
    int code = 0x8C80 + n % 64;
    return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

std::string KeyOf(int i) {
    // The first three kanji differ for every i; the fourth only varies the length.
    std::string key = Kanji(i) + Kanji(i / 64) + Kanji(i / 4096);
    if (i % 3 == 0) key += Kanji(i / 7);
    return key;
}

struct BenchFolder {
    std::filesystem::path path;
    BenchFolder() {
        std::error_code error;
        path = std::filesystem::temp_directory_path(error) / ("yomix_bench_dict_" + std::to_string(getpid()));
        std::filesystem::create_directories(path, error);
    }
    ~BenchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::string File(const char* name) const { return (path / name).string(); }
};

// A data file of 30000 distinct keys with readings of 4 to 12 kana.
const std::string& DataFile30000() {
    static BenchFolder folder;
    static const std::string path = [] {
        std::string p = folder.File("data30000.tsv");
        std::string text(DataFileHeader);
        for (int i = 0; i < EntryCount; ++i) {
            text += std::to_string(i % 4) + "\t" + KeyOf(i) + "\t";
            for (int k = 0; k < 4 + i % 9; ++k) text += std::string{'\x82', static_cast<char>(0xA0 + (i + k) % 80)};
            text += "\r\n";
        }
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }();
    return path;
}

EntryStore* LoadedStore() {
    EntryStore* store = CreateEntryStore(EntryCount, 50, StoreCallbacks{});
    if (!store->Load(DataFile30000().c_str()) || store->Count() != EntryCount) std::abort();
    return store;
}

void BM_FindTail30000(benchmark::State& state) {
    EntryStore* store = LoadedStore();
    std::string key = store->Tail()->key;
    for (auto _ : state) {
        Entry* hit = store->Find(key.c_str(), false);
        benchmark::DoNotOptimize(hit);
    }
    if (store->Find(key.c_str(), false) != store->Tail()) state.SkipWithError("the tail was not found");
    DestroyEntryStore(store);
}
BENCHMARK(BM_FindTail30000)->Unit(benchmark::kMicrosecond);

void BM_Load30000(benchmark::State& state) {
    const std::string& path = DataFile30000();
    for (auto _ : state) {
        EntryStore* store = CreateEntryStore(EntryCount, 50, StoreCallbacks{});
        bool ok = store->Load(path.c_str());
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        if (!ok || store->Count() != EntryCount) state.SkipWithError("load failed");
        DestroyEntryStore(store);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Load30000)->Unit(benchmark::kMillisecond);

// Includes forcing the temporary file to the disk, which the save does so
// that the replaced data file is complete after a crash.
void BM_Save30000(benchmark::State& state) {
    static BenchFolder folder;
    EntryStore* store = LoadedStore();
    store->SetFileName(folder.File("saved.tsv").c_str());
    for (auto _ : state) {
        store->dirty = true;
        bool ok = store->Save();
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("save failed");
    }
    DestroyEntryStore(store);
}
BENCHMARK(BM_Save30000)->Unit(benchmark::kMillisecond);

}  // namespace
