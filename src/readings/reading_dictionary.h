// The built-in reading dictionary "YomixReadings.dic": mapped read-only and
// checked once when opened, so that lookups can trust every offset in it. A
// missing or damaged file opens as nothing and offers no readings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "readings/mapped_file.h"
#include "readings/readings_format.h"

struct ReadingDictionary {
    MappedFile file;  // empty when the bytes belong to someone else
    const SurfaceRow* surfaces = nullptr;
    const RecordRow* records = nullptr;
    const char* text = nullptr;
    const int16_t* matrix = nullptr;
    uint32_t surfaceCount = 0, recordCount = 0, idCount = 0;
    const CompoundKanjiRow* compoundKanji = nullptr;
    const CompoundReadingRow* compoundReadings = nullptr;
    uint32_t compoundKanjiCount = 0;
    uint16_t nounLeft = 0, nounRight = 0;

    bool IsOpen() const { return surfaces != nullptr; }
};

enum class DictionaryError { None, NotFound, Unreadable, Damaged };

// The name of the dictionary file beside the program and the tool.
inline constexpr char ReadingDictionaryFileName[] = "YomixReadings.dic";

// Maps and checks the file at path (a path as the file-system seam takes it).
// False, with out closed and why set, when it is missing or not a sound dictionary.
bool OpenReadingDictionary(std::string_view path, ReadingDictionary& out, DictionaryError* why);

// Checks bytes that the caller keeps alive and unchanged while out is used;
// data must be aligned to 4 bytes. False, with out closed, when they are not
// a sound dictionary.
bool UseReadingDictionaryBytes(const void* data, size_t size, ReadingDictionary& out);

void CloseReadingDictionary(ReadingDictionary& dictionary);

struct ReadingDictionaryGuard {
    ReadingDictionary& dictionary;
    explicit ReadingDictionaryGuard(ReadingDictionary& d) : dictionary(d) {}
    ~ReadingDictionaryGuard() { CloseReadingDictionary(dictionary); }
    ReadingDictionaryGuard(const ReadingDictionaryGuard&) = delete;
    ReadingDictionaryGuard& operator=(const ReadingDictionaryGuard&) = delete;
};

// The readings the dictionary proposes for a Shift-JIS key, best first,
// without duplicates: every reading of the key as one word, then the reading
// of its cheapest split into words (kana standing for themselves). Empty when
// the dictionary is not open or knows no reading.
std::vector<std::string> DictionaryReadings(const ReadingDictionary& dictionary, std::string_view key);
