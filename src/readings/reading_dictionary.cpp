/*
 * Turns a block of bytes, mapped from a file or lent by a caller, into a ReadingDictionary whose
 * pointers lead straight into that block, with no rows copied. Both ways in first close what the
 * dictionary held, then run the same check, which fills in the pointers only once the whole block
 * has passed. The block must therefore outlive every use of the dictionary, and closing ends the
 * use of all views taken from it.
 */
#include "readings/reading_dictionary.h"

#include <cstring>

namespace {

// The offset is compared with fileSize before the subtraction, which would otherwise wrap. With a
// file of 100 bytes, offset 40 and rows of 8 bytes, 7 rows fit (56 <= 60) and 8 do not (64 > 60).
bool SectionFits(uint64_t offset, uint64_t count, uint64_t rowSize, uint64_t fileSize) {
    return offset % 4 == 0 && offset <= fileSize && count * rowSize <= fileSize - offset;
}

// Every offset and length of the file inside its section, every connection
// id inside the matrix; the bytes are then safe to follow without checks.
bool CheckDictionary(const unsigned char* data, size_t size, ReadingDictionary& out) {
    ReadingsHeader h;
    // Section offsets are multiples of 4 from data, so the rows are aligned for the casts below
    // only if data itself is.
    if (size < sizeof h || reinterpret_cast<uintptr_t>(data) % 4 != 0) return false;
    std::memcpy(&h, data, sizeof h);
    if (std::memcmp(h.magic, ReadingsMagic, sizeof h.magic) != 0 || h.version != ReadingsVersion) return false;
    // A file cut short or with bytes added fails here. Id 0 must exist because lookups use it for
    // the edge of a key.
    if (h.fileSize != size || h.idCount == 0 || h.surfaceCount == 0) return false;
    if (!SectionFits(h.surfaceOffset, h.surfaceCount, sizeof(SurfaceRow), size) ||
        !SectionFits(h.recordOffset, h.recordCount, sizeof(RecordRow), size) ||
        !SectionFits(h.matrixOffset, uint64_t(h.idCount) * h.idCount, sizeof(int16_t), size) ||
        !SectionFits(h.compoundKanjiOffset, h.compoundKanjiCount, sizeof(CompoundKanjiRow), size) ||
        !SectionFits(h.compoundReadingOffset, h.compoundReadingCount, sizeof(CompoundReadingRow), size) ||
        h.textOffset > size || h.textSize > size - h.textOffset || h.nounLeft >= h.idCount || h.nounRight >= h.idCount) {
        return false;
    }
    const auto* surfaces = reinterpret_cast<const SurfaceRow*>(data + h.surfaceOffset);
    const auto* records = reinterpret_cast<const RecordRow*>(data + h.recordOffset);
    for (uint32_t i = 0; i < h.surfaceCount; ++i) {
        const SurfaceRow& s = surfaces[i];
        // Written as a subtraction so that text + length cannot overflow: with 100 bytes of text,
        // a surface at 96 may have 4 bytes, not 5.
        if (s.length == 0 || s.text > h.textSize || s.length > h.textSize - s.text) return false;
        if (s.firstRecord > h.recordCount || s.recordCount > h.recordCount - s.firstRecord) return false;
    }
    for (uint32_t i = 0; i < h.recordCount; ++i) {
        const RecordRow& r = records[i];
        // Unlike a surface, a record may have an empty reading.
        if (r.text > h.textSize || r.length > h.textSize - r.text) return false;
        if (r.left >= h.idCount || r.right >= h.idCount) return false;
    }
    const auto* kanji = reinterpret_cast<const CompoundKanjiRow*>(data + h.compoundKanjiOffset);
    const auto* compound = reinterpret_cast<const CompoundReadingRow*>(data + h.compoundReadingOffset);
    for (uint32_t i = 0; i < h.compoundKanjiCount; ++i) {
        const CompoundKanjiRow& k = kanji[i];
        if (k.firstReading > h.compoundReadingCount || k.readingCount > h.compoundReadingCount - k.firstReading) return false;
    }
    for (uint32_t i = 0; i < h.compoundReadingCount; ++i) {
        const CompoundReadingRow& r = compound[i];
        if (r.length == 0 || r.text > h.textSize || r.length > h.textSize - r.text) return false;
    }
    // Nothing in out changes before this point, and out.file is left alone: the mapping stays with
    // the caller of this check.
    out.compoundKanji = kanji;
    out.compoundReadings = compound;
    out.compoundKanjiCount = h.compoundKanjiCount;
    out.nounLeft = h.nounLeft;
    out.nounRight = h.nounRight;
    out.surfaces = surfaces;
    out.records = records;
    out.text = reinterpret_cast<const char*>(data + h.textOffset);
    out.matrix = reinterpret_cast<const int16_t*>(data + h.matrixOffset);
    out.surfaceCount = h.surfaceCount;
    out.recordCount = h.recordCount;
    out.idCount = h.idCount;
    return true;
}

}  // namespace

bool OpenReadingDictionary(std::string_view path, ReadingDictionary& out, DictionaryError* why) {
    CloseReadingDictionary(out);
    MapError mapError = MapError::None;
    DictionaryError error = DictionaryError::None;
    if (!MapFileReadOnly(path, out.file, &mapError)) {
        error = mapError == MapError::NotFound ? DictionaryError::NotFound : DictionaryError::Unreadable;
    } else if (!CheckDictionary(out.file.data, out.file.size, out)) {
        error = DictionaryError::Damaged;
        // The mapping succeeded, so it has to be released here.
        CloseReadingDictionary(out);
    }
    if (why) *why = error;
    return error == DictionaryError::None;
}

bool UseReadingDictionaryBytes(const void* data, size_t size, ReadingDictionary& out) {
    CloseReadingDictionary(out);
    if (CheckDictionary(static_cast<const unsigned char*>(data), size, out)) return true;
    out = ReadingDictionary();
    return false;
}

void CloseReadingDictionary(ReadingDictionary& dictionary) {
    // Unmapped before the reset, which would lose the only record of the mapping.
    UnmapFile(dictionary.file);
    dictionary = ReadingDictionary();
}
