/*
 * Decides where an annotation note is placed relative to its text and gives the note back without
 * its placement mark. An explicit mark at the front of the entry wins; only an unmarked entry is
 * matched by its Shift-JIS name. The reverse mapping turns a place back into its mark.
 */
#include "notation/note_place.h"

#include "text/sjis.h"

namespace {

// Shift-JIS names and parts of names.
constexpr std::string_view kFlushEnd = "\x92\x6E\x95\x74\x82\xAB";         // 地付き
constexpr std::string_view kFromEnd = "\x92\x6E\x82\xA9\x82\xE7";          // 地から
constexpr std::string_view kCharsUp = "\x8E\x9A\x8F\xE3\x82\xB0";          // 字上げ
constexpr std::string_view kFromHere = "\x82\xB1\x82\xB1\x82\xA9\x82\xE7"; // ここから
constexpr std::string_view kHere = "\x82\xB1\x82\xB1\x82\xC5";             // ここで
constexpr std::string_view kEnds = "\x8F\x49\x82\xED\x82\xE8";             // 終わり
constexpr std::string_view kBreaks[] = {
    "\x89\xFC\x83\x79\x81\x5B\x83\x57",  // 改ページ
    "\x89\xFC\x92\x9A",                  // 改丁
    "\x89\xFC\x92\x69",                  // 改段
    "\x89\xFC\x8C\xA9\x8A\x4A\x82\xAB",  // 改見開き
};

bool IsDigitAt(std::string_view s, size_t pos) {
    unsigned code = SjisCharCode(s, pos);
    return (code >= '0' && code <= '9') || (code >= 0x824F && code <= 0x8258);  // 0-9, ０-９
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A byte match alone is not enough: 0x8E, the lead byte of 字, can also be the second byte of
// another character, so the suffix must begin at a character start.
bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix &&
           IsSjisCharStart(s, s.size() - suffix.size());
}

// 地からＮ字上げ, N one or more digits.
bool IsRaisedFromEnd(std::string_view s) {
    // Prefix and suffix take 6 bytes each, so 地から字上げ (12 bytes) fails for want of a digit, while
    // 地から２字上げ (14) leaves ２ to check. The size test also keeps the subtraction below from
    // wrapping.
    if (s.size() <= kFromEnd.size() + kCharsUp.size() || !StartsWith(s, kFromEnd) || !EndsWith(s, kCharsUp))
        return false;
    std::string_view digits = s.substr(kFromEnd.size(), s.size() - kFromEnd.size() - kCharsUp.size());
    for (size_t i = 0; i < digits.size(); i += SjisCharLength(digits, i))
        if (!IsDigitAt(digits, i)) return false;
    return true;
}

NotePlace PlaceByName(std::string_view text) {
    if (text == kFlushEnd || IsRaisedFromEnd(text)) return NotePlace::Before;
    if (StartsWith(text, kFromHere)) return NotePlace::LineBefore;
    if (StartsWith(text, kHere) && EndsWith(text, kEnds)) return NotePlace::LineAfter;
    for (std::string_view name : kBreaks)
        if (text == name) return NotePlace::LineAfter;
    return NotePlace::After;
}

}  // namespace

// The returned text is a view into entry, so entry's bytes must outlive it. Only one mark is
// removed: "<<<x" yields LineBefore with "<x".
PlacedNote PlaceNote(std::string_view entry) {
    // The longer marks first; a mark is ASCII, never the second byte of a character.
    const struct {
        std::string_view mark;
        NotePlace place;
    } marks[] = {{"<<", NotePlace::LineBefore}, {">>", NotePlace::LineAfter}, {"<", NotePlace::Before},
                 {">", NotePlace::After}};
    for (const auto& m : marks)
        if (StartsWith(entry, m.mark)) return PlacedNote{m.place, entry.substr(m.mark.size())};
    return PlacedNote{PlaceByName(entry), entry};
}

// After gets an explicit ">" because a bare 改ページ would be read back as LineAfter.
std::string_view NotePlaceMark(NotePlace place) {
    switch (place) {
    case NotePlace::Before: return "<";
    case NotePlace::LineBefore: return "<<";
    case NotePlace::LineAfter: return ">>";
    case NotePlace::After: break;
    }
    return ">";
}
