// Reading a text file of unknown encoding as the program's Shift-JIS: the
// e-texts a user finished, in Shift-JIS or UTF-8 (UTF-16 too, when it starts
// with its byte order mark).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class TextEncoding { ShiftJis, Utf8, Utf16LittleEndian, Utf16BigEndian };

// A character of the file that has no Shift-JIS form. In the Shift-JIS text
// it is stood in for by one of the same class for readers of the notation
// (々 for a kanji, ぁ or ァ for kana, '?' for anything else), so that the
// bases around it are found where a reader of the file finds them.
struct StandIn {
    size_t offset;      // of the stand-in in DecodedText::sjis
    char32_t original;  // the file's character
};

struct DecodedText {
    TextEncoding encoding = TextEncoding::ShiftJis;
    bool byteOrderMark = false;
    std::string sjis;               // the text without its byte order mark
    std::vector<StandIn> standIns;  // by offset
};

enum class DecodeResult {
    Done,
    NulByte,      // a binary file (or UTF-16 without its mark)
    NotUtf8,      // has the UTF-8 mark but is no UTF-8
    NotUtf16,     // has a UTF-16 mark but an odd length or a broken surrogate pair
    NeitherForm,  // without a mark, neither valid UTF-8 nor valid Shift-JIS
};

// How the encoding is told: a byte order mark decides (EF BB BF UTF-8,
// FF FE or FE FF UTF-16); without one, a text that is valid UTF-8 throughout
// is UTF-8 and any other valid Shift-JIS. Japanese Shift-JIS practically never
// passes as UTF-8: its kana and most kanji begin with bytes 0x81 to 0x9F,
// which UTF-8 allows only inside a character, so a few lines of them break
// it. A text valid in neither form is refused rather than guessed at, and so
// is one with a NUL byte. line: where the first fault is (1-based), for the
// results other than Done.
DecodeResult DecodeText(std::string_view bytes, DecodedText& out, size_t& line);

// Whether a stand-in lies in the size bytes of text.sjis from offset from.
bool HasStandIn(const DecodedText& text, size_t from, size_t size);

// Those bytes of text.sjis as UTF-8, with the file's own characters in place
// of their stand-ins.
std::string OriginalUtf8(const DecodedText& text, size_t from, size_t size);
