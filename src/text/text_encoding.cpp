/*
 * Turns the bytes of a text into Shift-JIS and later gives back, as UTF-8, what those bytes said.
 * DecodeText tells the encoding by mark or by validity; Shift-JIS is copied as it is, while UTF-8
 * and UTF-16 both pass through WideToSjis, which notes the offset and original of each character
 * it had to replace. HasStandIn and OriginalUtf8 find those notes by binary search, so their
 * answers hold only while sjis and standIns stay as DecodeText left them.
 */
#include "text/text_encoding.h"

#include <algorithm>

#include "text/codepage.h"
#include "text/sjis.h"

namespace {

constexpr size_t kNone = std::string_view::npos;

// Lines end at CR LF, LF or CR; neither byte is ever the second byte of a
// double-byte character.
template <typename Text>
size_t LineAt(Text text, size_t offset) {
    size_t line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
    }
    return line;
}

size_t FirstNonSjisByte(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // ASCII and half-width katakana stand alone. 0x80, 0xA0 and 0xFD to 0xFF are neither these
        // nor lead bytes, so they end the scan, as does a lead byte with nothing after it.
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
            ++i;
        } else if (IsSjisLeadByte(b) && i + 1 < s.size() && IsSjisTrailByte(static_cast<unsigned char>(s[i + 1]))) {
            i += 2;
        } else {
            return i;
        }
    }
    return kNone;
}

// The first byte that does not begin a well-formed UTF-8 character (no
// overlong forms, no surrogates, nothing above U+10FFFF); kNone when none.
size_t FirstNonUtf8Byte(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The number of continuation bytes the first byte promises; 4 marks a byte that cannot
        // begin a character (0x80 to 0xBF, 0xF8 and above).
        size_t extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 4;
        if (extra == 4 || i + extra >= s.size()) return i;
        // The mask keeps the payload bits of the first byte: for E3 81 82, extra is 2, the mask
        // 0x0F leaves 3, and the two steps below give 0xC1 and then 0x3042 (あ).
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return i;
            c = c << 6 | (t & 0x3F);
        }
        // The least value that needs each length: C0 80 decodes to 0, which is below 0x80, and is
        // refused as overlong.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return i;
        i += extra + 1;
    }
    return kNone;
}

// A character of the same class for readers of the notation.
const char* StandInFor(char32_t c) {
    const bool ideograph = (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
                           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF);
    // A variation selector belongs to the kanji before it.
    const bool selector = (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
    if (ideograph || selector) return "\x81\x58";                                    // 々
    if (c >= 0x3041 && c <= 0x309F) return "\x82\x9f";                                // ぁ
    if ((c >= 0x30A0 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF)) return "\x83\x40";  // ァ
    return "?";
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The first unit of a surrogate that has no partner; kNone when none.
size_t FirstBrokenSurrogate(std::u16string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(s[i]) || IsLowSurrogate(s[i])) {
            return i;
        }
    }
    return kNone;
}

// Converts line by line: a line converts whole, or, when some character has
// no Shift-JIS form, character by character with stand-ins.
void WideToSjis(std::u16string_view wide, DecodedText& out) {
    out.sjis.reserve(wide.size() * 2);
    std::string piece;
    for (size_t start = 0; start < wide.size();) {
        size_t end = wide.find_first_of(u"\r\n", start);
        // The line break stays with its line. CR LF is cut between its two bytes, which does no
        // harm because the pieces are joined again in order.
        end = end == kNone ? wide.size() : end + 1;
        std::u16string_view line = wide.substr(start, end - start);
        start = end;
        // After a failure piece holds '?' where a character was lost, so it is dropped and the
        // line is converted again one character at a time.
        if (Utf16ToSjis(line, piece)) {
            out.sjis += piece;
            continue;
        }
        for (size_t i = 0; i < line.size();) {
            size_t n = IsHighSurrogate(line[i]) && i + 1 < line.size() && IsLowSurrogate(line[i + 1]) ? 2 : 1;
            std::u16string_view c = line.substr(i, n);
            i += n;
            if (Utf16ToSjis(c, piece)) {
                out.sjis += piece;
                continue;
            }
            // Joins a surrogate pair: D842 DFB7 gives 0x10000 + (0x42 << 10) + 0x3B7 = 0x20BB7.
            char32_t code = n == 2 ? 0x10000 + ((c[0] - 0xD800u) << 10) + (c[1] - 0xDC00u) : c[0];
            out.standIns.push_back({out.sjis.size(), code});
            out.sjis += StandInFor(code);
        }
    }
}

DecodeResult DecodeUtf16(std::string_view bytes, bool bigEndian, DecodedText& out, size_t& line) {
    out.encoding = bigEndian ? TextEncoding::Utf16BigEndian : TextEncoding::Utf16LittleEndian;
    std::u16string wide(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < wide.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(bytes[2 * i]);
        const unsigned char b = static_cast<unsigned char>(bytes[2 * i + 1]);
        wide[i] = static_cast<char16_t>(bigEndian ? a << 8 | b : b << 8 | a);
    }
    size_t broken = FirstBrokenSurrogate(wide);
    size_t nul = wide.find(u'\0');
    // An odd last byte was left out of wide, so that fault is reported at the end of the text
    // unless a broken surrogate comes earlier.
    if (bytes.size() % 2 != 0 || broken != kNone) {
        line = LineAt(std::u16string_view(wide), broken != kNone ? broken : wide.size());
        return DecodeResult::NotUtf16;
    }
    if (nul != kNone) {
        line = LineAt(std::u16string_view(wide), nul);
        return DecodeResult::NulByte;
    }
    WideToSjis(wide, out);
    return DecodeResult::Done;
}

void AppendUtf8(char32_t c, std::string& out) {
    std::u16string wide;
    if (c >= 0x10000) {
        // The low half needs no subtraction, since 0x10000 has no bits among the lowest ten.
        wide = {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
    } else {
        wide = {static_cast<char16_t>(c)};
    }
    std::string utf8;
    Utf16ToUtf8(wide, utf8);
    out += utf8;
}

auto FirstStandInFrom(const DecodedText& text, size_t from) {
    return std::lower_bound(text.standIns.begin(), text.standIns.end(), from,
                            [](const StandIn& s, size_t offset) { return s.offset < offset; });
}

}  // namespace

DecodeResult DecodeText(std::string_view bytes, DecodedText& out, size_t& line) {
    out = DecodedText();
    line = 0;
    if (bytes.substr(0, 2) == "\xff\xfe" || bytes.substr(0, 2) == "\xfe\xff") {
        out.byteOrderMark = true;
        return DecodeUtf16(bytes.substr(2), bytes[0] == '\xfe', out, line);
    }
    const bool utf8Mark = bytes.substr(0, 3) == "\xef\xbb\xbf";
    if (utf8Mark) bytes.remove_prefix(3);
    // Must come before the validity scans: a NUL byte passes both as a plain single-byte
    // character.
    if (size_t nul = bytes.find('\0'); nul != kNone) {
        line = LineAt(bytes, nul);
        return DecodeResult::NulByte;
    }
    const size_t notUtf8 = FirstNonUtf8Byte(bytes);
    if (utf8Mark && notUtf8 != kNone) {
        line = LineAt(bytes, notUtf8);
        return DecodeResult::NotUtf8;
    }
    // Pure ASCII and an empty text also end here, as UTF-8. The bytes have just been found well
    // formed, so the result of Utf8ToUtf16 is not looked at.
    if (notUtf8 == kNone) {
        out.encoding = TextEncoding::Utf8;
        out.byteOrderMark = utf8Mark;
        std::u16string wide;
        Utf8ToUtf16(bytes, wide);
        WideToSjis(wide, out);
        return DecodeResult::Done;
    }
    if (size_t notSjis = FirstNonSjisByte(bytes); notSjis != kNone) {
        line = LineAt(bytes, notSjis);
        return DecodeResult::NeitherForm;
    }
    out.sjis.assign(bytes);
    return DecodeResult::Done;
}

bool HasStandIn(const DecodedText& text, size_t from, size_t size) {
    auto it = FirstStandInFrom(text, from);
    return it != text.standIns.end() && it->offset < from + size;
}

std::string OriginalUtf8(const DecodedText& text, size_t from, size_t size) {
    std::string out, piece;
    const std::string_view sjis = std::string_view(text.sjis).substr(from, size);
    size_t plain = 0;  // start of the text not yet converted
    for (auto it = FirstStandInFrom(text, from); it != text.standIns.end() && it->offset < from + sjis.size(); ++it) {
        const size_t at = it->offset - from;
        SjisToUtf8(sjis.substr(plain, at - plain), piece);
        out += piece;
        AppendUtf8(it->original, out);
        plain = at + SjisCharLength(sjis, at);
    }
    SjisToUtf8(sjis.substr(plain), piece);
    return out + piece;
}
