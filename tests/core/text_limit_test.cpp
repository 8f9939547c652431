#include "base/text_limit.h"

#include <gtest/gtest.h>

#include <string>

#include "sjis_text.h"
#include "text/codepage.h"

namespace {

std::u16string W(const char* utf8) {
    std::u16string out;
    EXPECT_TRUE(Utf8ToUtf16(utf8, out)) << utf8;
    return out;
}

TEST(CutBeforeCaret, RemovesTheEndOfWhatWasJustEntered) {
    struct Case {
        std::string text;
        size_t caret;
        size_t maxBytes;
        std::string expected;
        size_t expectedCaret;
    };
    const Case cases[] = {
        {"abXYZcd", 5, 5, "abXcd", 3},                 // XYZ pasted between ab and cd
        {Sjis("あいう"), 6, 5, Sjis("あい"), 4},             // う typed with one byte of room
        {"abcdefg", 7, 5, "abcde", 5},                 // typed at the end
        {"abc" + Sjis("漢") + "d", 5, 5, "abcd", 3},      // the cut would split 漢
        {Sjis("漢字"), 4, 3, Sjis("漢"), 2},
        {"xabcdefg", 0, 5, "xabcd", 0},                // set while the caret is at the start
        {"abcd" + Sjis("漢"), 0, 5, "abcd", 0},           // ... keeping maxBytes - 1 bytes
        {"abcdefg", 1, 5, "abcde", 0},                 // more must go than stands before the caret
        {"abcdefg", 2, 5, "cdefg", 0},                 // exactly as much as stands before it
        {"abcdefg", 99, 5, "abcde", 5},                // a caret past the end counts as the end
    };
    for (const Case& c : cases) {
        size_t caret = c.caret;
        std::string out;
        EXPECT_TRUE(CutBeforeCaret(c.text, caret, c.maxBytes, out)) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
        EXPECT_EQ(caret, c.expectedCaret) << c.text;
        EXPECT_LE(out.size(), c.maxBytes);
    }
}

TEST(CutBeforeCaret, TextWithinTheLimitIsLeftAlone) {
    std::string out = "untouched";
    size_t caret = 2;
    EXPECT_FALSE(CutBeforeCaret("abcde", caret, 5, out));
    EXPECT_FALSE(CutBeforeCaret("", caret, 0, out));
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(caret, 2u);
    // A second pass over its own result changes nothing.
    size_t again = 4;
    std::string first;
    ASSERT_TRUE(CutBeforeCaret(Sjis("あいう"), again, 5, first));
    EXPECT_FALSE(CutBeforeCaret(first, again, 5, out));
}

TEST(CutBeforeCaretWide, CountsShiftJisBytesAndMovesTheCaretByCharacters) {
    struct Case {
        const char* text;
        size_t caret;  // UTF-16 units
        size_t maxBytes;
        const char* expected;
        size_t expectedCaret;
    };
    const Case cases[] = {
        {"abXYZcd", 5, 5, "abXcd", 3},
        {"あいう", 3, 5, "あい", 2},
        {"あXYZい", 4, 5, "あXい", 2},       // the caret after Z lands after X
        {"漢字かな", 1, 4, "漢字", 0},       // more must go than stands before the caret
        {"漢字かな", 2, 4, "かな", 0},       // exactly what stands before it goes
        {"ab漢字", 0, 5, "ab漢", 0},
    };
    for (const Case& c : cases) {
        size_t caret = c.caret;
        std::u16string out;
        EXPECT_TRUE(CutBeforeCaretWide(W(c.text), caret, c.maxBytes, out)) << c.text;
        EXPECT_EQ(out, W(c.expected)) << c.text;
        EXPECT_EQ(caret, c.expectedCaret) << c.text;
    }
    // Four characters in eight bytes are within 8 bytes although they are few.
    size_t caret = 4;
    std::u16string out;
    EXPECT_FALSE(CutBeforeCaretWide(W("あいうえ"), caret, 8, out));
    EXPECT_TRUE(CutBeforeCaretWide(W("あいうえ"), caret, 7, out));
    EXPECT_EQ(out, W("あいう"));
    EXPECT_EQ(caret, 3u);
}

}  // namespace
