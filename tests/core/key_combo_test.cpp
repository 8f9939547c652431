/*
 * Pins down how a virtual key and its modifier bits pack into a two-byte hot-key value, and how a
 * scan code is derived from the pair. KeyComboScanCode takes the key-to-scan mapping as a
 * function, so the extended-flag test passes a fixed stub, while the layout tests check
 * MapVkToScanCode alone and then plugged into that call. Navigation and keypad keys share scan
 * codes there, so the extended flag is what separates them.
 */
#include "hook/key_combo.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/keyboard_layout.h"

namespace {

TEST(KeyCombo, EmptyWhenNoVirtualKeyWhateverTheFlags) {
    const KeyCombo cases[] = {{0x00, 0x00}, {0x00, 0x03}, {0x00, 0x02}, {0x00, 0xFF}};
    for (KeyCombo k : cases) EXPECT_TRUE(IsEmptyKey(k)) << int(k.modifiers);
    EXPECT_FALSE(IsEmptyKey({0x7B, 0x00}));
    EXPECT_FALSE(IsEmptyKey({0x01, 0x0F}));
}

TEST(KeyCombo, ValueIsTheTwoBytesReadLittleEndian) {
    // The key is the low byte and the modifiers the high byte: 0x7B with Shift (1) gives 0x017B,
    // and 0x24 with Extended and Alt (0x0C together) gives 0x0C24.
    const struct {
        KeyCombo combo;
        uint16_t value;
    } cases[] = {
        {{0x7B, 0x00}, 0x007B},
        {{0x7B, KeyModShift}, 0x017B},
        {{'C', KeyModCtrl}, 0x0243},
        {{0x24, KeyModExtended | KeyModAlt}, 0x0C24},
        {{0xFF, 0xFF}, 0xFFFF},
        {{0x00, 0x03}, 0x0300},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyComboValue(c.combo), c.value);
        KeyCombo back = KeyComboFromValue(c.value);
        EXPECT_EQ(back.vk, c.combo.vk);
        EXPECT_EQ(back.modifiers, c.combo.modifiers);
        uint16_t raw;
        // Copying the bytes catches padding or swapped members, which the two conversion functions
        // could hide by agreeing with each other.
        std::memcpy(&raw, &c.combo, sizeof raw);
        EXPECT_EQ(raw, c.value);  // the layout in memory is the hot-key value
    }
}

uint32_t FixedScan(uint32_t vk) { return vk == 0x2E ? 0x53 : 0x11; }

TEST(KeyCombo, ExtendedFlagAddsHexHundredToTheScanCode) {
    EXPECT_EQ(KeyComboScanCode({0x2E, 0}, FixedScan), 0x53u);
    EXPECT_EQ(KeyComboScanCode({0x2E, KeyModExtended}, FixedScan), 0x153u);
    EXPECT_EQ(KeyComboScanCode({0x2E, KeyModShift | KeyModCtrl | KeyModAlt}, FixedScan), 0x53u);
    // 0xFF contains the extended bit, so 0x11 becomes 0x111; the other bits add nothing.
    EXPECT_EQ(KeyComboScanCode({0x41, 0xFF}, FixedScan), 0x111u);
}

TEST(KeyboardLayout, NavigationKeysShareScanCodesWithTheKeypad) {
    const struct {
        uint32_t navigation, keypad, scan;
    } cases[] = {
        {0x24, 0x67, 0x47},  // Home, keypad 7
        {0x26, 0x68, 0x48},  // Up, keypad 8
        {0x21, 0x69, 0x49},  // Page Up, keypad 9
        {0x25, 0x64, 0x4B},  // Left, keypad 4
        {0x27, 0x66, 0x4D},  // Right, keypad 6
        {0x23, 0x61, 0x4F},  // End, keypad 1
        {0x28, 0x62, 0x50},  // Down, keypad 2
        {0x22, 0x63, 0x51},  // Page Down, keypad 3
        {0x2D, 0x60, 0x52},  // Insert, keypad 0
        {0x2E, 0x6E, 0x53},  // Delete, keypad .
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapVkToScanCode(c.navigation), c.scan) << c.navigation;
        EXPECT_EQ(MapVkToScanCode(c.keypad), c.scan) << c.keypad;
        EXPECT_EQ(KeyComboScanCode({static_cast<uint8_t>(c.navigation), KeyModExtended}, MapVkToScanCode),
                  c.scan + 0x100);
    }
}

TEST(KeyboardLayout, UsualKeys) {
    const struct {
        uint32_t vk, scan;
    } cases[] = {
        {0x1B, 0x01}, {0x31, 0x02}, {0x30, 0x0B}, {0x08, 0x0E}, {0x09, 0x0F}, {0x51, 0x10}, {0x0D, 0x1C},
        {0x41, 0x1E}, {0x43, 0x2E}, {0x56, 0x2F}, {0x58, 0x2D}, {0x5A, 0x2C}, {0x4D, 0x32}, {0x20, 0x39},
        {0x70, 0x3B}, {0x79, 0x44}, {0x7A, 0x57}, {0x7B, 0x58}, {0x10, 0x2A}, {0x11, 0x1D}, {0x12, 0x38},
    };
    for (const auto& c : cases) EXPECT_EQ(MapVkToScanCode(c.vk), c.scan) << c.vk;
    EXPECT_EQ(MapVkToScanCode(0), 0u);
}

}  // namespace
