#include "text/sjis.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 表 is 0x95 0x5C: its second byte is a backslash.
const std::string kHyou = "\x95\x5C";
const std::string kA_katakana = "\x83\x41";  // ア, second byte 'A'

TEST(Sjis, CharacterClasses) {
    EXPECT_EQ(SjisCharLength(kHyou, 0), 2u);
    EXPECT_EQ(SjisCharLength("\x95", 0), 1u);      // lone lead byte at the end
    EXPECT_EQ(SjisCharLength("\x95\x20", 0), 1u);  // lead byte without a trail byte
    EXPECT_TRUE(IsHiraganaCode(0x82A0));           // あ
    EXPECT_TRUE(IsKatakanaCode(0x8341));
    EXPECT_FALSE(IsKatakanaCode(0x837F));
    EXPECT_TRUE(IsSeparatorCode(0x8141));
    EXPECT_FALSE(IsSeparatorCode(0x8341));
    // 漢 (4) + あ (2) + a (1) + ア (2)
    EXPECT_EQ(SjisTextWeight("\x8A\xBF\x82\xA0" "a" "\x83\x41"), 9u);
}

TEST(Sjis, CutNeverSplitsACharacter) {
    std::string text = "a" + kHyou + kHyou;  // 5 bytes
    EXPECT_EQ(SjisCutLength(text, 5), 5u);
    EXPECT_EQ(SjisCutLength(text, 4), 3u);
    EXPECT_EQ(SjisCutLength(text, 2), 1u);
    EXPECT_EQ(SjisCutLength(text, 0), 0u);
    // 字 is 0x8E 0x9A: its trail byte looks like a lead byte, yet cutting after it is right.
    std::string ji = "\x8E\x9A\x8E\x9A";
    EXPECT_EQ(SjisCutLength(ji, 2), 2u);
    EXPECT_EQ(SjisCutLength(ji, 3), 2u);
}

TEST(Sjis, FindMatchesOnlyAtCharacterStarts) {
    EXPECT_EQ(SjisFind(kA_katakana, "A"), std::string_view::npos);
    EXPECT_EQ(SjisFind("xA" + kA_katakana + "A", "A"), 1u);
    EXPECT_EQ(SjisFind(kA_katakana + "A", "A"), 2u);
    EXPECT_EQ(SjisFind("abc", ""), 0u);
    EXPECT_EQ(SjisFind("abc", "abcd"), std::string_view::npos);
    EXPECT_TRUE(SjisContains("\x93\xFA\x82\xCC\x8F\x6F", "\x8F\x6F"));  // 日の出 contains 出
}

TEST(Sjis, LastBackslashSkipsSecondBytes) {
    std::string path = "C:\\data\\" + kHyou + ".tsv";
    EXPECT_EQ(SjisLastBackslash(path), 7u);
    EXPECT_EQ(SjisLastBackslash(kHyou + ".tsv"), std::string_view::npos);
    EXPECT_EQ(SjisLastPathSeparator("a/b\\c/d"), 5u);
}

}  // namespace
