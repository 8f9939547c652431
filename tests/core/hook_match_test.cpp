/*
 * Checks the decisions a keyboard hook needs: whether a window title fits a pattern, and which
 * configured key was pressed. SharedTitle takes the title text out of a SharedBlock, and
 * TitleMatches compares a title with a pattern by match type. KeyMatches tests one key
 * combination, and MatchConversionKey tries the block's three combinations in order and returns
 * the index of the first that fits, or -1. Titles are Shift-JIS, so matches must respect character
 * boundaries.
 */
#include "hook/hook_match.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// " - メモ帳" in Shift-JIS, and titles around it.
const std::string kNotepad = " - \x83\x81\x83\x82\x92\xA0";
// Uses kNotepad, which must stay defined above it: strings at this level are initialised in the
// order they appear in the file.
const std::string kTitle = "\x83\x65\x83\x58\x83\x67" + kNotepad;  // "テスト - メモ帳"

struct TitleCase {
    // Also becomes part of the test's name through the lambda at the end of the table, so it must
    // be unique there and made only of letters, digits and underscores.
    const char* name;
    // A literal such as "\x83\x7C" "abc" is written in two parts because a hex escape takes in
    // every hex digit that follows, and a, b and c are hex digits.
    std::string title;
    std::string pattern;
    // A plain integer, so the table can also pass 4 and -1, which are no match type and must match
    // nothing.
    int32_t matchType;
    bool matches;
};

class TitleMatchTest : public testing::TestWithParam<TitleCase> {};

// Equal bytes are not enough: a match must begin and end on character boundaries. In 83 7C 78 20
// 7C 78 the pattern 7C 78 first occurs at offset 1, inside ポ, so that hit is passed over and the
// one at offset 4 counts. A pattern of a lone 83 fails against 83 65 because it ends inside the
// character. An empty pattern matches nothing, not even an empty title under MatchExact.
TEST_P(TitleMatchTest, MatchesByType) {
    const TitleCase& c = GetParam();
    EXPECT_EQ(TitleMatches(c.title, c.pattern, c.matchType), c.matches) << c.name;
}

// "ソ" is 0x83 0x5C: its second byte is a backslash. "ポ" is 0x83 0x7C: '|'.
INSTANTIATE_TEST_SUITE_P(
    HookMatch, TitleMatchTest,
    testing::Values(
        TitleCase{"ExactSame", kTitle, kTitle, MatchExact, true},
        TitleCase{"ExactLongerTitle", kTitle + "x", kTitle, MatchExact, false},
        TitleCase{"ExactIsCaseSensitive", "Editor", "editor", MatchExact, false},
        TitleCase{"PrefixHit", kTitle, "\x83\x65\x83\x58", MatchPrefix, true},
        TitleCase{"PrefixNotAtStart", kTitle, "\x83\x58", MatchPrefix, false},
        TitleCase{"PrefixWholeTitle", kTitle, kTitle, MatchPrefix, true},
        TitleCase{"PrefixEndsInsideCharacter", "\x83\x65", "\x83", MatchPrefix, false},
        TitleCase{"SuffixHit", kTitle, kNotepad, MatchSuffix, true},
        TitleCase{"SuffixWholeTitle", kNotepad, kNotepad, MatchSuffix, true},
        TitleCase{"SuffixMissing", kTitle + " ", kNotepad, MatchSuffix, false},
        TitleCase{"SuffixOnTrailByte", "\x83\x5C", "\\", MatchSuffix, false},
        TitleCase{"SuffixOnRealBackslash", "a\x83\x5C\\", "\\", MatchSuffix, true},
        TitleCase{"SuffixStartsOnTrailByte", "\x83\x7C" "abc", "|abc", MatchSuffix, false},
        TitleCase{"PartialHit", kTitle, " - ", MatchPartial, true},
        TitleCase{"PartialAtStart", kTitle, "\x83\x65", MatchPartial, true},
        TitleCase{"PartialAtEnd", kTitle, "\x92\xA0", MatchPartial, true},
        TitleCase{"PartialMissing", kTitle, "xyz", MatchPartial, false},
        TitleCase{"PartialOnlyOnTrailByte", "\x83\x7C" "x", "|x", MatchPartial, false},
        TitleCase{"PartialLaterRealHit", "\x83\x7C" "x |x", "|x", MatchPartial, true},
        TitleCase{"PartialEndsInsideCharacter", "a\x83\x65", "a\x83", MatchPartial, false},
        TitleCase{"PartialAcrossCharacters", "\x83\x65\x83\x58", "\x65\x83", MatchPartial, false},
        TitleCase{"EmptyPatternExact", "", "", MatchExact, false},
        TitleCase{"EmptyPatternPartial", kTitle, "", MatchPartial, false},
        TitleCase{"PatternLongerThanTitle", "ab", "abc", MatchPartial, false},
        TitleCase{"UnknownMatchType", kTitle, kTitle, 4, false},
        TitleCase{"NegativeMatchType", kTitle, kTitle, -1, false}),
    [](const testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST(SharedTitleTest, StopsAtNulOrFieldEnd) {
    SharedBlock block{};
    // Copies no terminator; the block was zeroed, so the byte after the text already ends it.
    std::memcpy(block.title, kNotepad.data(), kNotepad.size());
    EXPECT_EQ(SharedTitle(block), kNotepad);

    std::memset(block.title, 'a', sizeof block.title);  // no terminator at all
    // Without a zero byte, reading stops at the end of the field and the title takes up all of it.
    EXPECT_EQ(SharedTitle(block), std::string(SharedTitleSize, 'a'));

    // The first zero ends the title, even though the rest of the field still holds letters.
    block.title[0] = 0;
    EXPECT_TRUE(SharedTitle(block).empty());
}

// The Windows virtual-key codes VK_F12 and VK_HOME, written as numbers so that no Windows header
// is needed.
constexpr uint8_t kF12 = 0x7B;
constexpr uint8_t kHome = 0x24;

struct KeyCase {
    const char* name;
    KeyCombo combo;
    uint8_t vk;
    // The modifiers held down, as a set of KeyMod bits. Whether the key itself is extended comes
    // separately in the next field, and a KeyModExtended bit in here is ignored.
    uint8_t pressed;
    bool extended;
    bool matches;
};

class KeyMatchTest : public testing::TestWithParam<KeyCase> {};

// The modifiers must be equal, not merely included: F12 alone does not answer to Shift+F12, and
// Shift+Ctrl does not satisfy a combination of three. The extended state has to agree both ways,
// which tells apart the two Home keys that share one code. A combination with key code 0 is unset
// and never matches, even when code 0 is pressed.
TEST_P(KeyMatchTest, NeedsSameKeyExactModifiersAndExtendedFlag) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(KeyMatches(c.combo, c.vk, c.pressed, c.extended), c.matches) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    HookMatch, KeyMatchTest,
    testing::Values(
        KeyCase{"Plain", {kF12, 0}, kF12, 0, false, true},
        KeyCase{"OtherKey", {kF12, 0}, 0x7A, 0, false, false},
        KeyCase{"ExtraShift", {kF12, 0}, kF12, KeyModShift, false, false},
        KeyCase{"ShiftWanted", {kF12, KeyModShift}, kF12, KeyModShift, false, true},
        KeyCase{"ShiftMissing", {kF12, KeyModShift}, kF12, 0, false, false},
        KeyCase{"CtrlForShift", {kF12, KeyModShift}, kF12, KeyModCtrl, false, false},
        KeyCase{"ShiftCtrlAlt", {kF12, KeyModShift | KeyModCtrl | KeyModAlt}, kF12,
                KeyModShift | KeyModCtrl | KeyModAlt, false, true},
        KeyCase{"AltMissingFromThree", {kF12, KeyModShift | KeyModCtrl | KeyModAlt}, kF12,
                KeyModShift | KeyModCtrl, false, false},
        KeyCase{"ExtendedWanted", {kHome, KeyModExtended}, kHome, 0, true, true},
        KeyCase{"ExtendedMissing", {kHome, KeyModExtended}, kHome, 0, false, false},
        KeyCase{"ExtendedUnwanted", {kHome, 0}, kHome, 0, true, false},
        KeyCase{"ExtendedWithCtrl", {kHome, KeyModExtended | KeyModCtrl}, kHome, KeyModCtrl, true, true},
        KeyCase{"PressedExtendedBitIgnored", {kF12, 0}, kF12, KeyModExtended, false, true},
        KeyCase{"EmptyComboVkZero", {0, 0}, 0, 0, false, false},
        KeyCase{"EmptyComboWithModifiers", {0, KeyModCtrl}, 0, KeyModCtrl, false, false}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The first key has no flag of its own; keys two and three carry one each. All other fields of the
// block stay zero.
SharedBlock BlockWithKeys(KeyCombo k1, KeyCombo k2, KeyCombo k3, int32_t use2, int32_t use3) {
    SharedBlock block{};
    block.hotKey = k1;
    block.hotKey2 = k2;
    block.hotKey3 = k3;
    block.useHotKey2 = use2;
    block.useHotKey3 = use3;
    return block;
}

TEST(MatchConversionKeyTest, KeysTwoAndThreeCountOnlyWhileInUse) {
    const KeyCombo f12{kF12, 0}, shiftF12{kF12, KeyModShift}, ctrlF12{kF12, KeyModCtrl};
    // Keys two and three are filled in but not in use, so their combinations give -1 while the
    // first still gives 0.
    SharedBlock off = BlockWithKeys(f12, shiftF12, ctrlF12, 0, 0);
    EXPECT_EQ(MatchConversionKey(off, kF12, 0, false), 0);
    EXPECT_EQ(MatchConversionKey(off, kF12, KeyModShift, false), -1);
    EXPECT_EQ(MatchConversionKey(off, kF12, KeyModCtrl, false), -1);

    SharedBlock on = BlockWithKeys(f12, shiftF12, ctrlF12, 1, 7);  // any nonzero flag
    EXPECT_EQ(MatchConversionKey(on, kF12, KeyModShift, false), 1);
    EXPECT_EQ(MatchConversionKey(on, kF12, KeyModCtrl, false), 2);
    EXPECT_EQ(MatchConversionKey(on, kF12, KeyModAlt, false), -1);
}

// The search runs from key one to key three. With F12 in all of them the result is 0; with the
// first unset it is 1; with the second also out of use it is 2. The index keeps the key's own
// place and does not close up over skipped keys.
TEST(MatchConversionKeyTest, EarlierKeyWinsOverSameCombo) {
    const KeyCombo f12{kF12, 0};
    EXPECT_EQ(MatchConversionKey(BlockWithKeys(f12, f12, f12, 1, 1), kF12, 0, false), 0);
    EXPECT_EQ(MatchConversionKey(BlockWithKeys({0, 0}, f12, f12, 1, 1), kF12, 0, false), 1);
    EXPECT_EQ(MatchConversionKey(BlockWithKeys({0, 0}, f12, f12, 0, 1), kF12, 0, false), 2);
}

// The flags are on, but every combination has key code 0, so nothing may match. This holds for the
// second one as well, although it has a modifier set.
TEST(MatchConversionKeyTest, NoKeysSetMatchesNothing) {
    SharedBlock block = BlockWithKeys({0, 0}, {0, KeyModShift}, {0, 0}, 1, 1);
    EXPECT_EQ(MatchConversionKey(block, 0, 0, false), -1);
    EXPECT_EQ(MatchConversionKey(block, 0, KeyModShift, false), -1);
}

}  // namespace
