// Arbitrary bytes as a reading dictionary: opening must never fault, and an
// opened one must answer every lookup without faulting or hanging, with
// readings that are never empty and never repeat.
//
// Each input is tried as given and once more with its size field mended, so
// that mutations reach past the first check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "readings/reading_dictionary.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Keys in Shift-JIS: kanji, kana, a variant kanji, ASCII, a lone lead byte.
const char* const kKeys[] = {
    "\x93\xfa\x96\x7b",                  // 日本
    "\x93\x8c\x8b\x9e\x93\x73\x92\xa1",  // 東京都庁
    "\x82\xa8\x92\x83\x89\xef",          // お茶会
    "\xfb\xfc\x8b\xb4",                  // 髙橋
    "ABC\x83\x4a\x83\x69",               // ABCカナ
    "\x95\xea\x89\x74\x8c\xa9\x82\xa9\x95\xa8",  // 母液見か物
    "\x83\x41\x83\x57\x83\x41\x90\x6c",  // アジア人
    "\x93",
};

void TryLookups(const unsigned char* data, size_t size, std::string_view extraKey) {
    ReadingDictionary dictionary;
    if (!UseReadingDictionaryBytes(data, size, dictionary)) {
        Check(!dictionary.IsOpen());
        return;
    }
    std::vector<std::string_view> keys(std::begin(kKeys), std::end(kKeys));
    keys.push_back(extraKey);
    for (std::string_view key : keys) {
        std::vector<std::string> readings = DictionaryReadings(dictionary, key);
        for (size_t i = 0; i < readings.size(); ++i) {
            Check(!readings[i].empty());
            for (size_t j = 0; j < i; ++j) Check(readings[i] != readings[j]);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Aligned as a mapping is.
    std::vector<uint32_t> words((size + 3) / 4 + 1);
    auto* bytes = reinterpret_cast<unsigned char*>(words.data());
    if (size) std::memcpy(bytes, data, size);
    // The input's last bytes double as a key.
    size_t keyLength = size < 24 ? size : 24;
    std::string key(reinterpret_cast<const char*>(bytes) + size - keyLength, keyLength);

    TryLookups(bytes, size, key);
    if (size >= 16) {
        uint32_t fileSize = static_cast<uint32_t>(size);
        std::memcpy(bytes + 12, &fileSize, sizeof fileSize);
        TryLookups(bytes, size, key);
    }
    return 0;
}
