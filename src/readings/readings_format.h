// Byte layout of the reading dictionary "YomixReadings.dic", shared by the
// generator that writes it and the reader that maps it. Every number is
// little-endian; every section starts at a multiple of 4 bytes.
//
//   header      64 bytes, below
//   surfaces    SurfaceRow[surfaceCount], sorted by their text's bytes
//   records     RecordRow[recordCount]; each surface's rows follow one another,
//               best (lowest cost) first
//   text        the Shift-JIS texts of surfaces and readings, not terminated
//   matrix      int16 connection costs, idCount * idCount, indexed
//               [right id of the word before * idCount + left id of the next]
//   kanji       CompoundKanjiRow[compoundKanjiCount], sorted by code: the
//               kanji whose readings inside compounds are known
//   compound    CompoundReadingRow[compoundReadingCount]; each kanji's rows
//   readings    follow one another
//
// Readings are full-width hiragana (katakana turned by the program's rule).
#pragma once

#include <cstdint>

inline constexpr char ReadingsMagic[8] = {'Y', 'X', 'R', 'E', 'A', 'D', 'S', 0x1A};
inline constexpr uint32_t ReadingsVersion = 2;

struct ReadingsHeader {
    char magic[8];
    uint32_t version;
    uint32_t fileSize;
    uint32_t surfaceCount, surfaceOffset;
    uint32_t recordCount, recordOffset;
    uint32_t textSize, textOffset;
    uint32_t idCount, matrixOffset;
    uint32_t compoundKanjiCount, compoundKanjiOffset;
    uint32_t compoundReadingCount, compoundReadingOffset;
    uint16_t nounLeft, nounRight;  // connection ids of a plain noun
    uint32_t reserved[3];
};
static_assert(sizeof(ReadingsHeader) == 80);

struct SurfaceRow {
    uint32_t text;         // offset into the text section
    uint16_t length;       // bytes
    uint16_t recordCount;
    uint32_t firstRecord;
};
static_assert(sizeof(SurfaceRow) == 12);

// What the lookup needs to know of a word's part of speech.
enum ReadingFlag : uint8_t {
    FlagAffix = 1,        // attaches before or after a noun (御, 新; 都 as と, 的, 者)
    FlagCompound = 2,     // a kanji's reading the generator added: from two-kanji words (耐 as たい in 耐火) or a kanji table
    FlagCounter = 4,      // counts things after a number (本, 人, 回)
    FlagNumber = 8,       // a numeral (一, 十, 百)
    FlagInflected = 16,   // a verb or adjective form other than its base form (見 as み)
    FlagVerbal = 32,      // a verb or adjective in any form
    FlagProperNoun = 64,  // a name of a person or a place
    FlagVoices = 128,     // voiced after another word more often than not (豆腐: 湯豆腐 ゆどうふ)
};

struct RecordRow {
    uint32_t text;    // the reading, offset into the text section
    uint8_t length;   // bytes
    uint8_t flags;    // ReadingFlag bits
    uint16_t left;    // connection id towards the word before
    uint16_t right;   // connection id towards the word after
    int16_t cost;     // lower is likelier
};
static_assert(sizeof(RecordRow) == 12);

// How a kanji is read inside a run of kanji (the 液 of 母液 ぼえき), learned
// from the dictionary's compounds: each reading with its cost as the run's
// first kanji and as a later one. Voiced (車 ぐるま) and shortened (学 がっ)
// forms are readings of their own.
struct CompoundKanjiRow {
    uint16_t code;  // the kanji's Shift-JIS code
    uint16_t readingCount;
    uint32_t firstReading;
};
static_assert(sizeof(CompoundKanjiRow) == 8);

struct CompoundReadingRow {
    uint32_t text;  // the reading, offset into the text section
    uint8_t length;
    uint8_t kind;  // a ReadingKind: on-style or kun-style by the company it keeps
    int16_t costFirst, costLater;
    int16_t costAfterKana;  // after hiragana (the 物 of 乾き物 かわきもの)
};
static_assert(sizeof(CompoundReadingRow) == 12);
