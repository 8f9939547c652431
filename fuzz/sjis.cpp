// Shift-JIS helpers and code-page conversions on arbitrary bytes.
// Input: byte 0 is a cut limit, byte 1 picks the needle's length and byte 2
// the search start; the rest is the text, whose first bytes are the needle.
#include "text/codepage.h"
#include "text/sjis.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Each input goes through a series of property checks, and the first one that fails prints its
// name and aborts. The text after the needle goes to the cut, search and separator checks, while
// the whole text goes to the conversion checks. CharStarts builds one table of character starts
// that the first group shares as its reference, so the table must come from the same string those
// checks receive. The conversion checks need no table: they compare a text with what comes back
// after a trip through Unicode.
void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

// Character starts worked out from the byte rules alone, apart from the
// helpers under test; the entry at s.size() is the end of the text.
std::vector<bool> CharStarts(std::string_view s) {
    std::vector<bool> starts(s.size() + 1, false);
    size_t i = 0;
    while (i < s.size()) {
        starts[i] = true;
        // A lead byte counts as half of a pair only when a valid trail byte follows; otherwise it
        // stands alone as one character. The bytes 82 A0 41 give starts at 0 and 2, plus the end
        // entry at 3.
        bool pair = i + 1 < s.size() && IsSjisLeadByte(static_cast<unsigned char>(s[i])) &&
                    IsSjisTrailByte(static_cast<unsigned char>(s[i + 1]));
        i += pair ? 2 : 1;
    }
    starts[s.size()] = true;
    return starts;
}

void CheckCut(std::string_view s, const std::vector<bool>& starts, size_t limit) {
    size_t cut = SjisCutLength(s, limit);
    Check(cut <= limit && cut <= s.size(), "cut stays within the limit");
    Check(starts[cut], "cut ends on a character start");
    // Without this, a cut of 0 would pass every time. With two 2-byte characters and a limit of 3,
    // the cut must be 2, because 2 + 2 exceeds 3.
    if (cut < s.size()) Check(cut + SjisCharLength(s, cut) > limit, "cut keeps every character that fits");
    // IsSjisCharStart scans from the front each time: the ends of a long text suffice.
    for (size_t i = 0; i <= s.size(); ++i) {
        // For 1000 bytes, i jumps from 256 to 744, so 0 to 255 and 744 to 1000 are compared. At
        // 745 fewer than 256 bytes remain, so the jump does not repeat.
        if (i >= 256 && s.size() - i >= 256) i = s.size() - 256;
        Check(IsSjisCharStart(s, i) == starts[i], "character starts agree");
    }
    Check(!IsSjisCharStart(s, s.size() + 1 + limit), "nothing past the end is a character start");
}

void CheckFind(std::string_view hay, std::string_view needle, const std::vector<bool>& starts, size_t from) {
    size_t expected = std::string_view::npos;
    // An empty needle matches at from itself, even at the end of the text, which is why i may
    // reach hay.size() and the table has an entry there.
    for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
        if (starts[i] && hay.compare(i, needle.size(), needle) == 0) {
            expected = i;
            break;
        }
    }
    Check(SjisFind(hay, needle, from) == expected, "find gives the first match at a character start");
    Check(SjisContains(hay, needle) == (SjisFind(hay, needle) != std::string_view::npos), "contains agrees with find");
}

void CheckLastSeparators(std::string_view s, const std::vector<bool>& starts) {
    size_t backslash = std::string_view::npos;
    size_t separator = std::string_view::npos;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!starts[i]) continue;
        // A backslash counts for both results, a slash only for the second: "a\b/c" gives 1 and 3.
        // The start test above matters because 5C can also be the trail byte of a kanji.
        if (s[i] == '\\') backslash = separator = i;
        if (s[i] == '/') separator = i;
    }
    Check(SjisLastBackslash(s) == backslash, "last backslash is the last one at a character start");
    Check(SjisLastPathSeparator(s) == separator, "last separator is the last one at a character start");
}

// Codes that code page 932 has twice; converting through Unicode writes them
// with their other code.
bool IsDuplicateCode(unsigned c) {
    return (c >= 0x8790 && c <= 0x8792) || (c >= 0x8795 && c <= 0x8797) || (c >= 0x879A && c <= 0x879C) ||
           (c >= 0xED40 && c <= 0xEEFC) || (c >= 0xFA4A && c <= 0xFA54) || (c >= 0xFA58 && c <= 0xFA5B);
}

void CheckCodepage(std::string_view s) {
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); i += SjisCharLength(s, i)) ++chars;

    std::u16string wide;
    bool valid = SjisToUtf16(s, wide);
    Check(wide.size() == chars, "one UTF-16 unit for each Shift-JIS character, converted or not");

    std::string back;
    bool backOk = Utf16ToSjis(wide, back);
    std::u16string wideAgain;
    // Checked before the early return, so it also covers text that did not convert fully.
    Check(SjisToUtf16(back, wideAgain), "Shift-JIS that was written reads back");
    if (!valid) return;

    Check(backOk, "valid text converts back");
    Check(wideAgain == wide, "round trip keeps the characters");
    size_t i = 0, j = 0;
    while (i < s.size() && j < back.size()) {
        size_t n = SjisCharLength(s, i), m = SjisCharLength(back, j);
        // The sign ≒, for example, exists as 81E0 and 8790, so its bytes may change although the
        // UTF-16 comparison above still holds. Both sides advance by their own character length.
        if (!IsDuplicateCode(SjisCharCode(s, i)))
            Check(s.substr(i, n) == std::string_view(back).substr(j, m), "round trip keeps the bytes");
        i += n;
        j += m;
    }
    Check(i == s.size() && j == back.size(), "round trip keeps the number of characters");
}

void CheckUnicode(std::string_view bytes) {
    std::u16string wide;
    std::string utf8;
    if (Utf8ToUtf16(bytes, wide)) {
        Check(Utf16ToUtf8(wide, utf8) && utf8 == bytes, "valid UTF-8 comes back unchanged");
    }
    // The same bytes as UTF-16 code units: whatever comes out is well formed.
    std::u16string units(bytes.size() / 2, u'\0');
    // Bytes pair up low byte first, so 42 30 becomes U+3042; an odd last byte is dropped. Unpaired
    // surrogates can occur here, so the results of the two writing calls are not checked, only
    // that their output reads back.
    for (size_t k = 0; k < units.size(); ++k)
        units[k] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                         static_cast<unsigned char>(bytes[2 * k + 1]) << 8);
    Utf16ToUtf8(units, utf8);
    Check(Utf8ToUtf16(utf8, wide), "UTF-8 that was written reads back");
    std::string sjis;
    Utf16ToSjis(units, sjis);
    Check(SjisToUtf16(sjis, wide), "Shift-JIS made from any UTF-16 reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
    size_t limit = data[0];
    std::string_view needle = text.substr(0, data[1] % 8);
    std::string_view hay = text.substr(needle.size());

    std::vector<bool> starts = CharStarts(hay);
    CheckCut(hay, starts, limit);
    std::vector<size_t> startList;
    // The end of the text is always a start, so the list is never empty and the modulo below has a
    // nonzero divisor. With starts 0, 2 and 3, a third byte of 5 picks index 2, so the search
    // begins at 3.
    for (size_t i = 0; i <= hay.size(); ++i)
        if (starts[i]) startList.push_back(i);
    CheckFind(hay, needle, starts, startList[data[2] % startList.size()]);
    CheckLastSeparators(hay, starts);
    CheckCodepage(text);
    CheckUnicode(text);
    return 0;
}
