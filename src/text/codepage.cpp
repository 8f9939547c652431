/*
 * Converts text between Shift-JIS, UTF-16 and UTF-8, with UTF-16 as the middle step between the
 * other two. The Shift-JIS directions share ConvertText, which asks the system's tables first and
 * falls back to single characters, the extra-byte table and finally a replacement. The UTF-8
 * directions are worked out here bit by bit and need no system call. Failures are replaced and
 * reported through the result, so a false return still comes with usable output.
 */
#include "text/codepage.h"

#include "text/codepage_seam.h"
#include "text/sjis.h"

namespace {

// Single bytes that code page 932 gives Unicode values although some
// converters refuse them; both directions answer from here when the system
// does not.
struct ExtraByte {
    unsigned char byte;
    char16_t wide;
};
// Searched by byte in one direction and by wide value in the other, so both columns must stay free
// of duplicates for a round trip to give the same byte back.
constexpr ExtraByte kExtraBytes[] = {{0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};

bool ExtraByteToWide(std::string_view c, char16_t& wide) {
    for (const ExtraByte& e : kExtraBytes)
        if (c.size() == 1 && static_cast<unsigned char>(c[0]) == e.byte) { wide = e.wide; return true; }
    return false;
}

bool ExtraWideToByte(std::u16string_view c, char& byte) {
    for (const ExtraByte& e : kExtraBytes)
        if (c.size() == 1 && c[0] == e.wide) { byte = static_cast<char>(e.byte); return true; }
    return false;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

size_t Utf16CharLength(std::u16string_view s, size_t pos) {
    // An unpaired surrogate counts as a character of its own, so it is refused and replaced
    // without taking its neighbour along. The size test comes before s[pos + 1] is read.
    return IsHighSurrogate(s[pos]) && pos + 1 < s.size() && IsLowSurrogate(s[pos + 1]) ? 2 : 1;
}

// One direction of the Shift-JIS conversions.
template <class In, class Out>
struct Direction {
    bool (*system)(In, Out&);
    // Must give at least 1 for a position inside the text, or ConvertText's loop would not
    // advance.
    size_t (*charLength)(In, size_t);
    bool (*extra)(In, typename Out::value_type&);
    typename Out::value_type replacement;
};

// The whole text goes to the system at once; only when that fails is it
// taken character by character, so that each character that cannot be
// converted becomes exactly one replacement and the rest survives, the same
// on every platform.
template <class In, class Out>
bool ConvertText(In in, Out& out, const Direction<In, Out>& d) {
    if (d.system(in, out)) return true;
    // A failed system call may leave part of the text in out, which would otherwise appear twice.
    out.clear();
    bool ok = true;
    Out one;
    for (size_t i = 0; i < in.size();) {
        In c = in.substr(i, d.charLength(in, i));
        typename Out::value_type single{};
        if (d.system(c, one)) {
            out += one;
        } else if (d.extra(c, single)) {
            out += single;
        } else {
            out += d.replacement;
            ok = false;
        }
        i += c.size();
    }
    return ok;
}

}  // namespace

bool SjisToUtf16(std::string_view sjis, std::u16string& out) {
    static const Direction<std::string_view, std::u16string> toWide{SystemSjisToUtf16, SjisCharLength,
                                                                     ExtraByteToWide, u'\uFFFD'};
    return ConvertText(sjis, out, toWide);
}

bool Utf16ToSjis(std::u16string_view wide, std::string& out) {
    static const Direction<std::u16string_view, std::string> toSjis{SystemUtf16ToSjis, Utf16CharLength,
                                                                     ExtraWideToByte, '?'};
    return ConvertText(wide, out, toSjis);
}

bool Utf8ToUtf16(std::string_view in, std::u16string& out) {
    out.clear();
    bool ok = true;
    size_t i = 0;
    while (i < in.size()) {
        unsigned char b = static_cast<unsigned char>(in[i]);
        unsigned cp = 0;
        size_t extra = 0;
        if (b < 0x80) { cp = b; }
        else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; extra = 1; }
        else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; extra = 2; }
        else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; extra = 3; }
        else { out.push_back(0xFFFD); ok = false; ++i; continue; }
        // A sequence cut off by the end of the text is bad before its bytes are looked at, which
        // keeps in[i + k] below inside the input.
        bool bad = i + extra >= in.size() && extra > 0;
        // Each continuation byte adds six bits: E2 82 AC starts with 2, then gives 0x82 and
        // finally 0x20AC.
        for (size_t k = 1; !bad && k <= extra; ++k) {
            unsigned char c = static_cast<unsigned char>(in[i + k]);
            if ((c & 0xC0) != 0x80) bad = true;
            else cp = cp << 6 | (c & 0x3F);
        }
        static const unsigned minimum[] = {0, 0x80, 0x800, 0x10000};
        // Refuses values that a shorter sequence could hold (C0 80 would give 0, below the minimum
        // 0x80), values past the end of Unicode and surrogates.
        if (!bad && (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) bad = true;
        // Skips just the lead byte, so a valid character right after a broken start is kept. The
        // encoded surrogate ED A0 80 therefore gives three U+FFFD.
        if (bad) { out.push_back(0xFFFD); ok = false; ++i; continue; }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give 0xD83D and lower ten bits
            // 0x200 give 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    return ok;
}

bool Utf16ToUtf8(std::u16string_view in, std::string& out) {
    out.clear();
    bool ok = true;
    for (size_t i = 0; i < in.size(); ++i) {
        unsigned cp = in[i];
        if (IsHighSurrogate(in[i]) && i + 1 < in.size() && IsLowSurrogate(in[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            // The low surrogate is used up here; the loop's own step passes the high one.
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // The replacement goes through the encoding below like any other character and comes
            // out as EF BF BD.
            cp = 0xFFFD;
            ok = false;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            // For example 0xE9 splits into 3 and 0x29 and becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | cp >> 6));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | cp >> 12));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | cp >> 18));
            out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return ok;
}

bool SjisToUtf8(std::string_view sjis, std::string& out) {
    std::u16string wide;
    bool ok = SjisToUtf16(sjis, wide);
    // The second conversion stands before ok, so that && cannot skip it after a failed first step
    // and leave out unfilled.
    return Utf16ToUtf8(wide, out) && ok;
}

bool Utf8ToSjis(std::string_view utf8, std::string& out) {
    std::u16string wide;
    bool ok = Utf8ToUtf16(utf8, wide);
    return Utf16ToSjis(wide, out) && ok;
}
