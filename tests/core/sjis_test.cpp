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

TEST(Sjis, ByteRangeEdges) {
    const struct {
        const char* bytes;
        size_t firstLength;
    } rows[] = {
        {"\x80\x40", 1}, {"\x81\x40", 2}, {"\x9F\x40", 2}, {"\xA0\x40", 1},  // lead bytes 0x81-0x9F
        {"\xDF\x40", 1}, {"\xE0\x40", 2}, {"\xFC\x40", 2}, {"\xFD\x40", 1},  // and 0xE0-0xFC
        {"\x88\x3F", 1}, {"\x88\x40", 2}, {"\x88\x7E", 2}, {"\x88\x7F", 1},  // trail bytes 0x40-0x7E
        {"\x88\x80", 2}, {"\x88\xFC", 2}, {"\x88\xFD", 1},                    // and 0x80-0xFC
        {"\xFA\xB1", 2}, {"\xFB\xFC", 2},                                      // 﨑 髙
    };
    for (const auto& row : rows) EXPECT_EQ(SjisCharLength(row.bytes, 0), row.firstLength) << row.bytes;
    const std::string saki = "\xFA\xB1", taka = "\xFB\xFC";  // 﨑 髙
    EXPECT_EQ(SjisFind(saki, "\xB1"), std::string_view::npos);  // its second byte is the half-width ｱ
    EXPECT_EQ(SjisCutLength(taka + taka, 3), 2u);
    EXPECT_EQ(SjisTextWeight(saki + taka), 8u);
}

TEST(Sjis, CharacterClassEdges) {
    const struct {
        unsigned code;
        bool hiragana, katakana;
    } rows[] = {
        {0x829E, false, false}, {0x829F, true, false}, {0x82F1, true, false}, {0x82F2, false, false},  // ぁ ん
        {0x8340, false, true},  {0x837E, false, true}, {0x8380, false, true},                          // ァ ミ ム
        {0x8394, false, true},  {0x8395, false, true}, {0x8396, false, true}, {0x8397, false, false},  // ヴ ヵ ヶ
        {0x815B, false, false}, {0x8158, false, false}, {0x8141, false, false},                        // ー 々 、
    };
    for (const auto& row : rows) {
        EXPECT_EQ(IsHiraganaCode(row.code), row.hiragana) << std::hex << row.code;
        EXPECT_EQ(IsKatakanaCode(row.code), row.katakana) << std::hex << row.code;
        EXPECT_EQ(IsSeparatorCode(row.code), row.hiragana || row.code == 0x8141) << std::hex << row.code;
        EXPECT_EQ(SjisCharWeight(row.code), row.hiragana || row.katakana ? 2u : 4u) << std::hex << row.code;
    }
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
