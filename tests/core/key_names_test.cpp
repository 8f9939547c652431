#include "settings/key_names.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A keyboard layout made up by each test: which scan code every virtual key
// sits on, which key owns each scan code, and the names of the scan codes.
struct FakeScan {
    uint32_t ownKey;
    std::string plain;
    std::string extended;
};
std::map<uint32_t, uint32_t> g_vkToScan;
std::map<uint32_t, FakeScan> g_scans;

uint32_t FakeVkToScan(uint32_t vk) {
    auto it = g_vkToScan.find(vk);
    return it == g_vkToScan.end() ? 0 : it->second;
}
uint32_t FakeScanToVk(uint32_t scan) {
    auto it = g_scans.find(scan);
    return it == g_scans.end() ? 0 : it->second.ownKey;
}
std::string FakeKeyName(uint32_t scan, bool extended) {
    auto it = g_scans.find(scan);
    if (it == g_scans.end()) return {};
    return extended ? it->second.extended : it->second.plain;
}
constexpr KeyLayout kFakeLayout{FakeVkToScan, FakeScanToVk, FakeKeyName};

class KeyNameTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_vkToScan.clear();
        g_scans.clear();
    }
    // A key that owns its scan code.
    static void Key(uint32_t vk, uint32_t scan, std::string plain, std::string extended = {}) {
        g_vkToScan[vk] = scan;
        g_scans[scan] = {vk, std::move(plain), std::move(extended)};
    }
    // A second key on a scan code another key owns.
    static void SecondKey(uint32_t vk, uint32_t scan) { g_vkToScan[vk] = scan; }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (size_t i = 0; i < table.count; ++i) names.emplace_back(table.entries[i].name);
        return names;
    }
    const KeyNameEntry* Named(const std::string& name) const {
        for (size_t i = 0; i < table.count; ++i)
            if (name == table.entries[i].name) return &table.entries[i];
        return nullptr;
    }
    bool NamesInsidePool() const {
        for (size_t i = 0; i < table.count; ++i) {
            const char* n = table.entries[i].name;
            if (n < table.pool || n + std::char_traits<char>::length(n) >= table.pool + KeyNamePoolSize) return false;
        }
        return true;
    }

    KeyNameTable table;
};

TEST(SjisCompare, ComparesCharacterCodesNotBytes) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"A", "A", 0},
        {"A", "B", -1},
        {"AB", "A", 1},
        {"", "A", -1},
        {"Num 1", "Num 7", -1},
        // Half-width katakana (one byte, 0xB6) against a double-byte kanji
        // (0x95CF): as codes the kana is smaller, as bytes it would be larger.
        {"\xB6\xC0", "\x95\xCF\x8A\xB7", -1},
        // Trail bytes that are letters do not count as letters: 0x8341 > 'B'.
        {"\x83\x41", "B", 1},
        {"\x95\xCF\x8A\xB7", "\x95\xCF\x8A\xB7", 0},
    };
    for (const Case& c : cases) {
        int r = SjisCompare(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
        int back = SjisCompare(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " / " << c.a;
    }
}

TEST(SortKeyNames, OneByteNamesFirstFunctionKeysByNumberThenCharacterCodes) {
    // Scrambled names as a layout could give them, each with its scan code
    // so that equal names can be told apart.
    const std::pair<const char*, uint16_t> given[] = {
        {"F10", 1},  {"Esc", 2},  {"A", 3},    {"F2", 4},        {"1", 5},       {"Home", 6},
        {"F1", 7},   {"_", 8},    {";", 9},    {"F24", 10},      {"Num 7", 11},  {"Num 5", 12},
        {"F", 13},   {"Fn", 14},  {"F13", 15}, {"Num 5", 16},    {"Enter", 17},  {"Backspace", 18},
        {"\x95\xCF\x8A\xB7", 19},  // 変換
        {"\xB6\xC0\xB6\xC5", 20},  // ｶﾀｶﾅ (half-width)
        {"\x96\xB3\x95\xCF\x8A\xB7", 21},  // 無変換
        {"Z", 22},   {"F9", 23},
    };
    std::vector<KeyNameEntry> entries;
    for (const auto& [name, scan] : given) entries.push_back({{0, 0}, scan, name});
    SortKeyNames(entries.data(), entries.size());

    const std::pair<const char*, uint16_t> expected[] = {
        {"1", 5},   {";", 9},     {"A", 3},     {"F", 13},         {"Z", 22},     {"_", 8},
        {"Backspace", 18}, {"Enter", 17}, {"Esc", 2},
        // "Fn" has no number and so counts as F0.
        {"Fn", 14}, {"F1", 7},    {"F2", 4},    {"F9", 23},        {"F10", 1},    {"F13", 15},   {"F24", 10},
        {"Home", 6},
        // Equal names keep their order.
        {"Num 5", 12}, {"Num 5", 16}, {"Num 7", 11},
        {"\xB6\xC0\xB6\xC5", 20}, {"\x95\xCF\x8A\xB7", 19}, {"\x96\xB3\x95\xCF\x8A\xB7", 21},
    };
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_STREQ(entries[i].name, expected[i].first) << "position " << i;
        EXPECT_EQ(entries[i].scanCode, expected[i].second) << "position " << i;
    }
}

TEST(KeyNamesInOrder, LongerNamesNeverBeforeOneByteNames) {
    EXPECT_TRUE(KeyNamesInOrder("Z", "Esc"));
    EXPECT_FALSE(KeyNamesInOrder("Esc", "Z"));
    EXPECT_TRUE(KeyNamesInOrder("_", "\x95\xCF\x8A\xB7"));
    EXPECT_FALSE(KeyNamesInOrder("\x95\xCF\x8A\xB7", "_"));
    // Function keys with the same number are in order both ways.
    EXPECT_TRUE(KeyNamesInOrder("F1", "F01"));
    EXPECT_TRUE(KeyNamesInOrder("F01", "F1"));
}

TEST_F(KeyNameTableTest, ListsNamedKeysAndLeavesOutModifiersAndNamelessKeys) {
    Key(0x41, 0x1E, "A");
    Key(0x1B, 0x01, "Esc");
    Key(0x7B, 0x58, "F12");
    Key(0x70, 0x3B, "F1");
    // Shift, Ctrl and Alt in all three forms are left out although named.
    for (uint32_t vk : {16u, 17u, 18u, 160u, 161u, 162u, 163u, 164u, 165u}) Key(vk, 0x60 + vk % 8, "Modifier");
    Key(0xE9, 0x64, "");          // no name (a key that types a character goes by the layout's)
    g_vkToScan[0x30] = 0;          // no scan code
    g_vkToScan[0x31] = 0x70;       // scan code without a key of its own
    BuildKeyNameTable(table, kFakeLayout);

    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "Esc", "F1", "F12"}));
    const KeyNameEntry* a = Named("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->combo.vk, 0x41);
    EXPECT_EQ(a->combo.modifiers, 0);
    EXPECT_EQ(a->scanCode, 0x1E);
    EXPECT_TRUE(NamesInsidePool());
}

TEST_F(KeyNameTableTest, KeyTwoTwentySixIsAnUnderscoreWhateverTheLayoutSays) {
    Key(0xE2, 0x56, "\\");
    Key(0xDC, 0x2B, "\\");
    BuildKeyNameTable(table, kFakeLayout);
    const KeyNameEntry* underscore = Named("_");
    ASSERT_NE(underscore, nullptr);
    EXPECT_EQ(underscore->combo.vk, 0xE2);
    EXPECT_EQ(underscore->scanCode, 0x56);
    ASSERT_NE(Named("\\"), nullptr);
    EXPECT_EQ(Named("\\")->combo.vk, 0xDC);
}

TEST_F(KeyNameTableTest, SecondKeyOnAScanCodeBecomesTheOwnersExtendedVariant) {
    // Home owns scan code 0x47 (its plain name is the keypad's); keypad 7
    // sits on the same scan code and brings in the extended entry "Home".
    Key(0x24, 0x47, "Num 7", "Home");
    SecondKey(0x67, 0x47);
    // Volume-down shares C's scan code, but the layout gives the extended
    // form the same name: no second entry.
    Key(0x43, 0x2E, "C", "C");
    SecondKey(0xAE, 0x2E);
    // A second key whose extended form has no name is left out too.
    Key(0x0C, 0x4C, "Num 5", "");
    SecondKey(0x65, 0x4C);
    BuildKeyNameTable(table, kFakeLayout);

    EXPECT_EQ(Names(), (std::vector<std::string>{"C", "Home", "Num 5", "Num 7"}));
    const KeyNameEntry* home = Named("Home");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->combo.vk, 0x24) << "the entry carries the scan code's own key";
    EXPECT_EQ(home->combo.modifiers, KeyModExtended);
    EXPECT_EQ(home->scanCode, 0x147);
    const KeyNameEntry* keypad = Named("Num 7");
    ASSERT_NE(keypad, nullptr);
    EXPECT_EQ(keypad->combo.modifiers, 0);
    EXPECT_EQ(keypad->scanCode, 0x47);
    // The chooser's selection: the extended target finds "Home", the plain
    // one the keypad entry; no entry has scan code 0.
    EXPECT_STREQ(table.entries[FindKeyNameEntry(table, 0x147)].name, "Home");
    EXPECT_STREQ(table.entries[FindKeyNameEntry(table, 0x47)].name, "Num 7");
    EXPECT_EQ(FindKeyNameEntry(table, 0), -1);
}

TEST_F(KeyNameTableTest, FullPoolCutsTheLastNameAtACharacterAndLeavesOutWhatDoesNotFit) {
    // Names of 38 bytes: "XY" and 18 double-byte characters. 52 of them with
    // their NULs take 2028 bytes, leaving 20: the 53rd name is cut to fit 19
    // bytes, which would end inside a character, so it keeps 18.
    std::string tail;
    for (int i = 0; i < 18; ++i) tail += "\x82\xA0";  // あ
    // Keys that type characters (0xA6 to 0xE1, none of them a modifier), so
    // that the layout's names count.
    for (uint32_t vk = 0xA6; vk < 0xA6 + 60; ++vk) Key(vk, vk, "XY" + tail);
    BuildKeyNameTable(table, kFakeLayout);

    ASSERT_EQ(table.count, 53u);
    size_t cut = 0, full = 0;
    for (size_t i = 0; i < table.count; ++i) {
        std::string name = table.entries[i].name;
        if (name.size() == 38) ++full;
        if (name.size() == 18) {
            ++cut;
            EXPECT_EQ(name, "XY" + tail.substr(0, 16));
        }
    }
    EXPECT_EQ(full, 52u);
    EXPECT_EQ(cut, 1u);
    EXPECT_TRUE(NamesInsidePool());
}

TEST_F(KeyNameTableTest, ExtendedNameThatDoesNotFitIsLeftOutShortNamesAfterItStillGoIn) {
    // 2040 bytes of names first (8 keys of 254 bytes plus NULs = 2040), which
    // leaves 8 bytes.
    for (uint32_t vk = 0x41; vk < 0x49; ++vk) Key(vk, vk, std::string(254, 'N'));
    // Key 0x40 takes "P" and its NUL, 6 bytes left. The second key on its
    // scan code would fit its plain name but needs 9 bytes for the extended
    // one; "Q" after it still fits.
    Key(0x40, 0x40, "P", "Extended");
    SecondKey(0x50, 0x40);
    Key(0x49, 0x49, "Q");
    BuildKeyNameTable(table, kFakeLayout);

    EXPECT_EQ(Named("Extended"), nullptr);
    EXPECT_NE(Named("P"), nullptr);
    EXPECT_NE(Named("Q"), nullptr);
    EXPECT_EQ(table.count, 10u);
    EXPECT_TRUE(NamesInsidePool());
}

TEST_F(KeyNameTableTest, CombinationsAreWrittenOneWayWithTheChoosersNames) {
    Key(0x24, 0x47, "Num 7", "Home");
    SecondKey(0x67, 0x47);
    Key(0x43, 0x2E, "C", "C");
    Key(0x7B, 0x58, "F12");
    Key(0xE2, 0x73, "\\");
    Key(0xE9, 0x64, "");  // no name in this layout
    struct Case {
        KeyCombo combo;
        const char* text;
    };
    const Case cases[] = {
        {{0x43, KeyModCtrl}, "Ctrl+C"},
        {{0x7B, KeyModShift}, "Shift+F12"},
        {{0x43, KeyModCtrl | KeyModAlt | KeyModShift}, "Ctrl+Alt+Shift+C"},
        {{0x24, KeyModExtended | KeyModCtrl}, "Ctrl+Home"},
        {{0x24, 0}, "Num 7"},
        {{0xE2, 0}, "_"},
        {{0xE9, 0}, "0xE9"},
        {{0, KeyModCtrl | KeyModShift}, "Ctrl+Shift+"},
        {{0, 0}, "\x82\xC8\x82\xB5"},  // なし
        {{0, KeyModExtended}, "\x82\xC8\x82\xB5"},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyComboText(c.combo, kFakeLayout), c.text) << c.text;
    // A key picked in the chooser reads the same in its field.
    BuildKeyNameTable(table, kFakeLayout);
    for (size_t i = 0; i < table.count; ++i)
        EXPECT_EQ(KeyComboText(table.entries[i].combo, kFakeLayout), table.entries[i].name) << table.entries[i].name;
}

TEST_F(KeyNameTableTest, KeysThatTypeNoCharacterGoByTheProgramsOwnNames) {
    // A layout with its own idea of names, as Wine's X11 keyboard has.
    Key(0x0D, 0x1C, "Return", "KP_Enter");
    Key(0x2E, 0x53, "KP_Delete", "Delete");
    SecondKey(0x6E, 0x53);
    Key(0x7C, 0x64, "");  // F13, which the layout does not name
    Key(0xBF, 0x35, "/", "KP_Divide");
    SecondKey(0x6F, 0x35);
    Key(0x43, 0x2E, "C");
    BuildKeyNameTable(table, kFakeLayout);
    EXPECT_EQ(Names(), (std::vector<std::string>{"/", "C", "Delete", "Enter", "F13", "Num /", "Num Del"}));
    struct Case {
        KeyCombo combo;
        const char* text;
    };
    const Case cases[] = {
        {{0x0D, 0}, "Enter"},
        {{0x0D, KeyModExtended}, "Num Enter"},
        {{0x2E, KeyModExtended | KeyModCtrl}, "Ctrl+Delete"},
        {{0x2E, 0}, "Num Del"},
        {{0x7C, KeyModShift}, "Shift+F13"},
        {{0x1C, 0}, "\x95\xCF\x8A\xB7"},  // 変換
        {{0xBF, KeyModCtrl}, "Ctrl+/"},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyComboText(c.combo, kFakeLayout), c.text) << c.text;
    EXPECT_EQ(OwnKeyName(0x43, false), nullptr);
}

}  // namespace
