#include "convert/inject_plan.h"
#include "convert/selection_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kKanji = "\x8A\xBF\x8E\x9A";  // 漢字
const std::string kJi = "\x8E\x9A";             // 字: its second byte 0x9A is also a lead-byte value
const std::string kKan = "\x8A\xBF";            // 漢

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct KeyCase {
    const char* name;
    std::string text;
    size_t maxBytes;
    std::string key;
};

TEST(SelectionKey, FirstLineCutAtCharacterBoundary) {
    const std::vector<KeyCase> cases = {
        {"plain", kKanji, 20, kKanji},
        {"empty", "", 20, ""},
        {"several lines keep the first", kKanji + "\r\n" + kKan + "\r\n", 20, kKanji},
        {"LF alone ends the line", "ab\ncd", 20, "ab"},
        {"CR alone ends the line", "ab\rcd", 20, "ab"},
        {"tab ends the key", "ab\tcd", 20, "ab"},
        {"leading tab gives an empty key", "\t" + kKanji, 20, ""},
        {"leading line break gives an empty key", "\r\n" + kKanji, 20, ""},
        {"exactly the limit", Repeat("a", 20), 20, Repeat("a", 20)},
        {"single bytes over the limit", Repeat("a", 30), 20, Repeat("a", 20)},
        // Byte 19 starts a character that would end at byte 21.
        {"lead byte at the last position", Repeat("a", 19) + Repeat(kKan, 6), 20, Repeat("a", 19)},
        // Byte 19 is the second byte of 字 and only looks like a lead byte:
        // the whole character still fits.
        {"trail byte that looks like a lead byte", Repeat("a", 18) + Repeat(kJi, 6), 20, Repeat("a", 18) + kJi},
        {"double bytes only", Repeat(kJi, 15), 20, Repeat(kJi, 10)},
        {"odd start then double bytes", "a" + Repeat(kJi, 15), 20, "a" + Repeat(kJi, 9)},
        {"line break after the limit", Repeat(kJi, 12) + "\n", 20, Repeat(kJi, 10)},
        {"largest limit", Repeat(kKan, 150), 200, Repeat(kKan, 100)},
        // A lead byte whose follower is no trail byte counts alone.
        {"broken pair", "\x81\x20" + Repeat("b", 30), 20, "\x81\x20" + Repeat("b", 18)},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(std::string(SelectionKey(c.text, c.maxBytes)), c.key) << c.name;
    }
}

struct ChoiceCase {
    bool found;
    bool everyTime;
    int keyNumber;
    int unuseEveryTime;
    bool immediate;
};

TEST(SelectionKey, ImmediateOutputOnlyForStoredEntriesThatNeedNoInput) {
    const ChoiceCase cases[] = {
        {true, false, 1, 0, true},
        {true, false, 3, 0, true},    // key 3 without a select-word key acts as key 1
        {true, false, 2, 0, false},   // key 2 always asks
        {true, true, 1, 0, false},    // the entry asks every time
        {false, false, 1, 0, false},  // not in the dictionary
        {true, false, 1, 1, false},   // every request asks
        {true, false, 1, -1, false},  // any nonzero value counts
    };
    for (const ChoiceCase& c : cases) {
        EXPECT_EQ(UseImmediateOutput(c.found, c.everyTime, c.keyNumber, c.unuseEveryTime), c.immediate)
            << c.found << c.everyTime << c.keyNumber << c.unuseEveryTime;
    }
}

std::vector<int> PressedKeys(const KeyStateTable& t) {
    std::vector<int> keys;
    for (int i = 0; i < 256; ++i)
        if (t[i] & 0x80) keys.push_back(i);
    return keys;
}

TEST(InjectPlan, KeyStateHoldsExactlyTheKeyAndItsModifiers) {
    EXPECT_EQ(PressedKeys(InjectedKeyState(0x56, KeyModCtrl)), (std::vector<int>{0x11, 0x56}));
    EXPECT_EQ(PressedKeys(InjectedKeyState(0x31, KeyModAlt)), (std::vector<int>{0x12, 0x31}));
    EXPECT_EQ(PressedKeys(InjectedKeyState(0x5A, KeyModCtrl | KeyModShift)), (std::vector<int>{0x10, 0x11, 0x5A}));
    EXPECT_EQ(PressedKeys(InjectedKeyState(0x7B, 0)), (std::vector<int>{0x7B}));
    // The extended flag is no modifier key.
    EXPECT_EQ(PressedKeys(InjectedKeyState(0x2D, KeyModExtended | KeyModShift)), (std::vector<int>{0x10, 0x2D}));
    // Nothing else is set, toggle bits included.
    for (uint8_t b : InjectedKeyState(0x56, KeyModCtrl | KeyModAlt | KeyModShift)) EXPECT_TRUE(b == 0 || b == 0x80);
}

TEST(InjectPlan, ReleasedStateKeepsOnlyWhatTheUserHad) {
    KeyStateTable before{};
    before[0x14] = 0x01;  // Caps Lock toggled on
    before[0x90] = 0x01;  // Num Lock toggled on
    before[0x11] = 0x81;  // Ctrl pressed and toggled
    before[0xA2] = 0x80;  // left Ctrl
    before[0xA5] = 0x80;  // right Alt
    before[0x10] = 0x80;
    before[0x56] = 0x80;  // the injected key itself
    before[0x41] = 0x80;  // a letter really held down
    KeyStateTable after = ReleasedKeyState(before, 0x56);
    EXPECT_EQ(PressedKeys(after), (std::vector<int>{0x41}));
    EXPECT_EQ(after[0x14], 0x01);
    EXPECT_EQ(after[0x90], 0x01);
    EXPECT_EQ(after[0x11], 0x01);
    // From the injected table nothing survives.
    EXPECT_TRUE(PressedKeys(ReleasedKeyState(InjectedKeyState(0x31, KeyModAlt | KeyModShift), 0x31)).empty());
    // What the user holds on the keyboard now stays held: a Shift still
    // down after the conversion key, not a Ctrl the injection pressed.
    KeyStateTable held{};
    held[0x10] = 0x80;
    held[0xA0] = 0x80;  // left Shift
    held[0x42] = 0x80;  // a key the release does not touch
    EXPECT_EQ(PressedKeys(ReleasedKeyState(InjectedKeyState(0x56, KeyModCtrl), 0x56, held)),
              (std::vector<int>{0x10, 0xA0}));
}

TEST(InjectPlan, KeyDownParameter) {
    EXPECT_EQ(InjectedKeyDownLParam(KeyModCtrl), 1u);
    EXPECT_EQ(InjectedKeyDownLParam(0), 1u);
    EXPECT_EQ(InjectedKeyDownLParam(KeyModAlt), 0x20000001u);
    EXPECT_EQ(InjectedKeyDownLParam(KeyModAlt | KeyModShift | KeyModCtrl), 0x20000001u);
}

}  // namespace
