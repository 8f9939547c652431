// The list of keys the key chooser offers: every key of the keyboard layout
// that has a name, built once from the layout's own queries, with its names
// kept in one fixed pool and sorted for the chooser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "hook/key_combo.h"

enum : size_t { KeyNamePoolSize = 2048, KeyNameTableMax = 256 };

// The layout queries the table is built from: the active keyboard layout on
// Windows, a fixed table in tests.
struct KeyLayout {
    uint32_t (*vkToScan)(uint32_t vk);    // 0 when the layout has no key
    uint32_t (*scanToVk)(uint32_t scan);  // the scan code's own key, 0 when none
    // The Shift-JIS name of the key on that scan code, its extended variant
    // when asked; empty when the layout gives no name.
    std::string (*keyName)(uint32_t scan, bool extended);
};

struct KeyNameEntry {
    KeyCombo combo;     // no Shift, Ctrl or Alt; KeyModExtended for an extended variant
    uint16_t scanCode;  // plus 0x100 for an extended variant
    const char* name;   // NUL-terminated, inside the table's pool
};

// Names point into the pool, so a table is never copied.
struct KeyNameTable {
    KeyNameEntry entries[KeyNameTableMax] = {};
    size_t count = 0;
    char pool[KeyNamePoolSize] = {};

    KeyNameTable() = default;
    KeyNameTable(const KeyNameTable&) = delete;
    KeyNameTable& operator=(const KeyNameTable&) = delete;
};

// Fills the table from the layout: every virtual key but Shift, Ctrl and Alt
// in their three forms, the extended variant of a key that shares its scan
// code with another key, "_" for the key 226; then sorts it by name. Keys
// that type no character go by the program's own names (OwnKeyName), the
// others by the layout's.
void BuildKeyNameTable(KeyNameTable& table, const KeyLayout& layout);

// Multibyte comparison: character codes, a double-byte character counting as
// one 16-bit code; negative, 0 or positive.
int SjisCompare(std::string_view a, std::string_view b);

// Whether name a may stand before name b in the chooser: names of at most one
// byte come first, names that begin with "F" follow the number after the "F"
// (F2 before F10), all else the multibyte comparison.
bool KeyNamesInOrder(std::string_view a, std::string_view b);

// Sorts by name with passes over adjacent pairs until one pass swaps nothing;
// equal names keep their order.
void SortKeyNames(KeyNameEntry* entries, size_t count);

// Index of the last entry whose scan code is scanCode, or -1.
int FindKeyNameEntry(const KeyNameTable& table, uint32_t scanCode);

// The program's own name for a key that types no character (Enter, Delete,
// F1 to F24, Num 0, 変換 ...; "Delete" for the extended variant of 0x2E,
// "Num Del" for the keypad's), Shift-JIS; null for the keys that keep the
// layout's name, those that type a character.
const char* OwnKeyName(uint32_t vk, bool extended);

// How the program writes a key combination wherever it shows one (key
// fields, notices, menus and help alike): the modifiers "Ctrl", "Alt" and
// "Shift", each followed by "+", then the key's name as the chooser lists it
// ("Ctrl+C", "Shift+F12", "Ctrl+Delete"); "なし" without a key, "Ctrl+" while
// only modifiers are held. Shift-JIS; a key that has no name shows its
// virtual-key code ("0xE9").
std::string KeyComboText(KeyCombo combo, const KeyLayout& layout);
