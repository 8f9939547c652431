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

}  // namespace

// The whole text goes to the system at once; only when that fails is it
// taken character by character, so that each character that cannot be
// converted becomes exactly one replacement and the rest survives, the same
// on every platform.
bool SjisToUtf16(std::string_view sjis, std::u16string& out) {
    if (SystemSjisToUtf16(sjis, out)) return true;
    out.clear();
    bool ok = true;
    std::u16string one;
    for (size_t i = 0; i < sjis.size();) {
        std::string_view c = sjis.substr(i, SjisCharLength(sjis, i));
        char16_t wide = 0;
        if (SystemSjisToUtf16(c, one)) {
            out += one;
        } else if (ExtraByteToWide(c, wide)) {
            out += wide;
        } else {
            out += u'\uFFFD';
            ok = false;
        }
        i += c.size();
    }
    return ok;
}

bool Utf16ToSjis(std::u16string_view wide, std::string& out) {
    if (SystemUtf16ToSjis(wide, out)) return true;
    out.clear();
    bool ok = true;
    std::string one;
    for (size_t i = 0; i < wide.size();) {
        size_t n = IsHighSurrogate(wide[i]) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1]) ? 2 : 1;
        std::u16string_view c = wide.substr(i, n);
        char byte = 0;
        if (SystemUtf16ToSjis(c, one)) {
            out += one;
        } else if (ExtraWideToByte(c, byte)) {
            out += byte;
        } else {
            out += '?';
            ok = false;
        }
        i += n;
    }
    return ok;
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
        bool bad = i + extra >= in.size() && extra > 0;
        for (size_t k = 1; !bad && k <= extra; ++k) {
            unsigned char c = static_cast<unsigned char>(in[i + k]);
            if ((c & 0xC0) != 0x80) bad = true;
            else cp = cp << 6 | (c & 0x3F);
        }
        static const unsigned minimum[] = {0, 0x80, 0x800, 0x10000};
        if (!bad && (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) bad = true;
        if (bad) { out.push_back(0xFFFD); ok = false; ++i; continue; }
        if (cp >= 0x10000) {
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
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
            ok = false;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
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
    return Utf16ToUtf8(wide, out) && ok;
}

bool Utf8ToSjis(std::string_view utf8, std::string& out) {
    std::u16string wide;
    bool ok = Utf8ToUtf16(utf8, wide);
    return Utf16ToSjis(wide, out) && ok;
}
