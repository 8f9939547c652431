// The same cases run on the host (iconv) and on Windows (the system's code
// page 932 tables), so any difference between the two shows up here.
#include "text/codepage.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

// One conversion: its result and what it reported.
template <class In, class Out>
void ExpectConversion(bool (*convert)(In, Out&), std::type_identity_t<In> in, const Out& expected, bool ok = true) {
    Out out;
    // EXPECT rather than ASSERT, so a wrong return value does not hide a wrong text; both are
    // reported.
    EXPECT_EQ(convert(in, out), ok);
    EXPECT_EQ(out, expected);
}

// A text as bytes (Shift-JIS or UTF-8, as the test says) and as UTF-16.
struct Mapping {
    // Shown through SCOPED_TRACE, so a failure inside a loop names its row.
    const char* name;
    // A std::string and not a char pointer, because the control character row holds a NUL that
    // counts towards its length of 4. In the failure tests this field or the wide one holds the
    // expected text with its replacements.
    std::string bytes;
    std::u16string wide;
};

// Characters whose Shift-JIS form and Unicode value map to each other both ways.
const Mapping kExact[] = {
    {"ascii", "Abc 123", u"Abc 123"},
    {"backslash stays a backslash", "C:\\x", u"C:\\x"},
    {"tilde stays a tilde", "~", u"~"},
    {"control characters", std::string("\t\r\n\0", 4), std::u16string(u"\t\r\n\0", 4)},
    {"hiragana", "\x82\xA0\x82\xF1", u"あん"},
    {"katakana", "\x83\x41\x83\x93", u"アン"},
    {"kanji with a backslash second byte", "\x95\x5C", u"表"},
    {"kanji run", "\x8A\xBF\x8E\x9A", u"漢字"},
    {"wave dash", "\x81\x60", u"\uFF5E"},
    {"minus sign", "\x81\x7C", u"\uFF0D"},
    {"horizontal bar", "\x81\x5C", u"\u2015"},
    {"not sign", "\x81\xCA", u"\uFFE2"},
    {"approximately equal", "\x81\xE0", u"\u2252"},
    {"circled digit one", "\x87\x40", u"①"},
    {"roman numeral one", "\x87\x54", u"\u2160"},
    {"small roman numeral one", "\xFA\x40", u"\u2170"},
    {"extension kanji", "\xFA\x5C", u"\u7E8A"},
    {"half-width katakana", "\xB1\xDF", u"\uFF71\uFF9F"},
    {"user-defined area", "\xF0\x40", u"\uE000"},
    {"single bytes outside the JIS rows", "\x80\xA0\xFD\xFE\xFF", u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
    {"mixed", "a\x8A\xBF\x81\x73\x82\xA9\x82\xF1\x81\x74", u"a漢《かん》"},
};

TEST(Codepage, ExactMappingsGoBothWays) {
    // Both directions must also return true, the default of ExpectConversion's last parameter.
    for (const Mapping& m : kExact) {
        SCOPED_TRACE(m.name);
        ExpectConversion(SjisToUtf16, m.bytes, m.wide);
        ExpectConversion(Utf16ToSjis, m.wide, m.bytes);
    }
}

// Code page 932 has a few characters twice; both codes read as the same
// character, which is always written back with the code given here.
TEST(Codepage, DuplicateCodesReadAlikeAndWriteOneWay) {
    const Mapping cases[] = {
        {"NEC row 13 approximately equal", "\x87\x90", u"\u2252"},
        {"NEC row 13 because", "\x87\x9A", u"\u2235"},
        {"NEC-selected small roman numeral", "\xEE\xEF", u"\u2170"},
        {"NEC-selected extension kanji", "\xED\x40", u"\u7E8A"},
        {"IBM roman numeral", "\xFA\x4A", u"\u2160"},
        {"IBM not sign", "\xFA\x54", u"\uFFE2"},
    };
    // Matched to cases by index, so the two lists must keep the same order. Row 0 reads 87 90 as
    // U+2252, and U+2252 is then written as 81 E0, not as the bytes it came from.
    const std::string writtenAs[] = {"\x81\xE0", "\x81\xE6", "\xFA\x40", "\xFA\x5C", "\x87\x54", "\x81\xCA"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        ExpectConversion(SjisToUtf16, cases[i].bytes, cases[i].wide);
        ExpectConversion(Utf16ToSjis, cases[i].wide, writtenAs[i]);
    }
}

// How much a bad lead byte takes with it depends on the next byte. In 82 20 the space cannot be a
// second byte, so only 82 is replaced and the space stays; in 85 40 the second byte is in range
// but the pair is unassigned, so both bytes become one U+FFFD.
TEST(Codepage, InvalidShiftJisBecomesOneReplacementPerCharacter) {
    const Mapping cases[] = {
        {"lone lead byte at the end", "ab\x82", u"ab\uFFFD"},
        {"lead byte alone", "\x82", u"\uFFFD"},
        {"lead byte before a space keeps the space", "\x82 x", u"\uFFFD x"},
        {"lead byte before a line break keeps the break", "\x82\nx", u"\uFFFD\nx"},
        {"unassigned pair is one character", "\x85\x40" "a", u"\uFFFDa"},
        {"text around a bad byte survives", "\x82\xA0\x82\x20\x82\xA2", u"あ\uFFFD い"},
    };
    for (const Mapping& m : cases) {
        SCOPED_TRACE(m.name);
        ExpectConversion(SjisToUtf16, m.bytes, m.wide, false);
    }
}

// Here wide is the input and bytes the expected output. A best-fit conversion would turn U+00E9
// into a plain e and still look successful; the test wants '?' and false. A surrogate pair counts
// as one character, so x, U+1F600, y gives x?y, while a lone surrogate gets a '?' of its own.
TEST(Codepage, CharactersOutsideCodePage932AreRefusedNotApproximated) {
    const Mapping cases[] = {
        {"e with acute is not 'e'", "a?b", u"a\u00E9b"},
        {"yen sign is not a backslash", "?", u"\u00A5"},
        {"overline is not a tilde", "?", u"\u203E"},
        {"em dash is not the horizontal bar", "?", u"\u2014"},
        {"wave dash of JIS is not the full-width tilde", "?", u"\u301C"},
        {"minus sign is not the full-width hyphen-minus", "?", u"\u2212"},
        {"cent sign is not the full-width cent", "?", u"\u00A2"},
        {"surrogate pair is one character", "x?y", u"x\U0001F600y"},
        {"lone high surrogate", "?a", std::u16string{char16_t(0xD83D), u'a'}},
        {"lone low surrogate", "a?", std::u16string{u'a', char16_t(0xDE00)}},
        {"replacement character", "?", u"\uFFFD"},
    };
    for (const Mapping& m : cases) {
        SCOPED_TRACE(m.name);
        ExpectConversion(Utf16ToSjis, m.wide, m.bytes, false);
    }
}

TEST(Codepage, EmptyTextAndOutputReplacedNotAppended) {
    // The old text makes leftovers visible: an appending converter would leave "old" here even for
    // empty input.
    std::u16string wide = u"old";
    EXPECT_TRUE(SjisToUtf16("", wide));
    EXPECT_EQ(wide, u"");
    std::string sjis = "old";
    EXPECT_TRUE(Utf16ToSjis(u"", sjis));
    EXPECT_EQ(sjis, "");

    // A failed conversion replaces the output too, and still delivers the text with its
    // replacement.
    wide = u"old";
    EXPECT_FALSE(SjisToUtf16("\x82", wide));
    EXPECT_EQ(wide, u"\uFFFD");
    sjis = "old";
    EXPECT_TRUE(Utf16ToSjis(u"表", sjis));
    EXPECT_EQ(sjis, "\x95\x5C");
    std::string utf8 = "old";
    EXPECT_TRUE(SjisToUtf8("a", utf8));
    EXPECT_EQ(utf8, "a");
}

// Long enough to pass through the converters' buffers several times.
TEST(Codepage, LongTextConvertsWhole) {
    std::string sjis;
    std::u16string wide;
    for (int i = 0; i < 3000; ++i) {
        // Each round adds 4 bytes and 3 UTF-16 units, 12000 and 9000 in all. The literal is split
        // because a hex escape would otherwise take the letter a as another digit.
        sjis += "\x8A\xBF" "a\xB1";
        wide += u"漢a\uFF71";
    }
    std::u16string gotWide;
    EXPECT_TRUE(SjisToUtf16(sjis, gotWide));
    EXPECT_EQ(gotWide, wide);
    std::string gotSjis;
    EXPECT_TRUE(Utf16ToSjis(wide, gotSjis));
    EXPECT_EQ(gotSjis, sjis);

    // One bad character deep inside does not lose what comes after it.
    std::u16string withBad = wide;
    // Unit 4500 is the kanji that opens round 1500 (4500 / 3), which starts at byte 1500 * 4 =
    // 6000 in Shift-JIS.
    withBad[4500] = u'\u00E9';
    EXPECT_FALSE(Utf16ToSjis(withBad, gotSjis));
    ASSERT_EQ(gotSjis.size(), sjis.size() - 1);  // a one-byte '?' for a two-byte kanji
    EXPECT_EQ(gotSjis.substr(0, 6000), sjis.substr(0, 6000));
    EXPECT_EQ(gotSjis[6000], '?');
    // The '?' ends at byte 6001, the kanji it replaces at 6002; from there on both texts must be
    // equal.
    EXPECT_EQ(gotSjis.substr(6001), sjis.substr(6002));
}

TEST(Codepage, Utf8AndUtf16AgreeIncludingSurrogatePairs) {
    const Mapping cases[] = {
        {"ascii", "plain", u"plain"},
        {"two-byte sequence", "\xC3\xA9", u"\u00E9"},
        {"three-byte kanji", "\xE6\xBC\xA2", u"漢"},
        {"last BMP character", "\xEF\xBF\xBF", u"\uFFFF"},
        {"emoji as a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"supplementary kanji", "a\xF0\xA0\xAE\xB7z", u"a\U00020BB7z"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    // U+1F600 is the pair D83D DE00 in UTF-16 and must come back as one four-byte sequence, not as
    // two of three bytes.
    for (const Mapping& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectConversion(Utf8ToUtf16, c.bytes, c.wide);
        ExpectConversion(Utf16ToUtf8, c.wide, c.bytes);
    }
}

// Each byte that belongs to no valid sequence gets its own U+FFFD: the cut-off E6 BC gives two, F4
// 90 80 80 gives four. Valid text next to it is kept, as the a after a lone E6 shows.
TEST(Codepage, MalformedUtf8IsReported) {
    const Mapping cases[] = {
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"cut-off sequence at the end", "a\xE6\xBC", u"a\uFFFD\uFFFD"},
        {"cut-off sequence before ascii", "\xE6" "a", u"\uFFFDa"},
        {"beyond the last code point", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"byte never used", "\xFF", u"\uFFFD"},
        {"stray continuation byte", "\x80z", u"\uFFFDz"},
    };
    for (const Mapping& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectConversion(Utf8ToUtf16, c.bytes, c.wide, false);
    }
    // The expected bytes EF BF BD are U+FFFD in UTF-8.
    ExpectConversion(Utf16ToUtf8, std::u16string{u'a', char16_t(0xD800)}, std::string("a\xEF\xBF\xBD"), false);
    // A low surrogate before a high one is no pair, so each is replaced separately.
    ExpectConversion(Utf16ToUtf8, std::u16string{char16_t(0xDC00), char16_t(0xD800)},
                     std::string("\xEF\xBF\xBD\xEF\xBF\xBD"), false);
}

TEST(Codepage, Utf8ToShiftJisAndBack) {
    const std::string hyouTilde = "\xE8\xA1\xA8\xEF\xBD\x9E";  // 表～
    // The second byte of the kanji is 5C, the code of a backslash, so it has to be handled as part
    // of a pair.
    ExpectConversion(Utf8ToSjis, hyouTilde, std::string("\x95\x5C\x81\x60"));
    ExpectConversion(SjisToUtf8, "\x95\x5C\x81\x60", hyouTilde);

    // Not in code page 932: one '?' for the whole supplementary character.
    ExpectConversion(Utf8ToSjis, "a\xF0\xA0\xAE\xB7" "b", std::string("a?b"), false);
    // Malformed UTF-8 fails even where the rest converts.
    ExpectConversion(Utf8ToSjis, "\xC0\xAF" "a", std::string("??a"), false);
    // The direct conversion reports a cut-off lead byte just as SjisToUtf16 does, with the
    // replacement in UTF-8.
    ExpectConversion(SjisToUtf8, "x\x82", std::string("x\xEF\xBF\xBD"), false);
}

}  // namespace
