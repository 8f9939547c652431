#include "settings/key_names.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "text/sjis.h"

namespace {

// The extended variant's name is asked for into a buffer of this size.
constexpr size_t kExtendedNameBuffer = 32;

bool IsModifierKey(uint32_t vk) { return (vk >= 16 && vk <= 18) || (vk >= 160 && vk <= 165); }

// The name as a buffer of size bytes would hold it with its NUL: cut at a
// character boundary, empty when the buffer has no room for any byte of it.
std::string_view FitName(std::string_view name, size_t size) {
    if (size == 0) return {};
    return name.substr(0, SjisCutLength(name, size - 1));
}

// The number after the leading "F" of a name; 0 when no digit follows.
unsigned long FunctionKeyNumber(std::string_view name) {
    unsigned long n = 0;
    for (size_t i = 1; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        if (n > 100000000ul) break;  // far beyond any key name; no overflow
        n = n * 10 + static_cast<unsigned long>(name[i] - '0');
    }
    return n;
}

// The layout calls 226 by the character of another key; the chooser shows
// what the key types on a Japanese keyboard.
constexpr uint32_t kUnderscoreKey = 226;

// The program's own names of the keys that type no character, by virtual
// key, for the key as it is and for its extended variant (the navigation
// keys beside the keypad, the keypad's Enter and "/"). Layouts name these
// keys differently from system to system (Wine's X11 names are "Return" and
// "KP_Delete"), the menus and the help cannot follow that, so the program
// writes them one way. Keys that type a character keep the layout's name.
struct OwnName {
    uint8_t vk;
    const char* name;
    const char* extended;  // null: the same as name
};
// "ひらがな" and the others are Shift-JIS.
constexpr OwnName kOwnNames[] = {
    {0x03, "Break", nullptr},         {0x08, "Backspace", nullptr},  {0x09, "Tab", nullptr},
    {0x0C, "Num 5", nullptr},         {0x0D, "Enter", "Num Enter"},  {0x13, "Pause", nullptr},
    {0x14, "Caps Lock", nullptr},     {0x1B, "Esc", nullptr},        {0x1C, "\x95\xCF\x8A\xB7", nullptr},  // 変換
    {0x1D, "\x96\xB3\x95\xCF\x8A\xB7", nullptr},                    // 無変換
    {0x20, "Space", nullptr},         {0x21, "Num 9", "Page Up"},    {0x22, "Num 3", "Page Down"},
    {0x23, "Num 1", "End"},           {0x24, "Num 7", "Home"},       {0x25, "Num 4", "Left"},
    {0x26, "Num 8", "Up"},            {0x27, "Num 6", "Right"},      {0x28, "Num 2", "Down"},
    {0x2C, "Print Screen", nullptr},  {0x2D, "Num 0", "Insert"},     {0x2E, "Num Del", "Delete"},
    {0x5B, "Left Windows", nullptr},  {0x5C, "Right Windows", nullptr}, {0x5D, "Application", nullptr},
    {0x60, "Num 0", nullptr},         {0x61, "Num 1", nullptr},      {0x62, "Num 2", nullptr},
    {0x63, "Num 3", nullptr},         {0x64, "Num 4", nullptr},      {0x65, "Num 5", nullptr},
    {0x66, "Num 6", nullptr},         {0x67, "Num 7", nullptr},      {0x68, "Num 8", nullptr},
    {0x69, "Num 9", nullptr},         {0x6A, "Num *", "Print Screen"}, {0x6B, "Num +", nullptr},
    {0x6D, "Num -", nullptr},         {0x6E, "Num Del", nullptr},    {0x6F, "Num /", nullptr},
    {0x90, "Num Lock", nullptr},      {0x91, "Scroll Lock", "Break"},
    {0xBF, nullptr, "Num /"},  // "/" types a character; its extended variant is the keypad's
    {0xF0, "\x89\x70\x90\x94", nullptr},                              // 英数
    {0xF2, "\x82\xD0\x82\xE7\x82\xAA\x82\xC8", nullptr},          // ひらがな
    {0xF3, "\x94\xBC\x8A\x70/\x91\x53\x8A\x70", nullptr},         // 半角/全角
    {0xF4, "\x94\xBC\x8A\x70/\x91\x53\x8A\x70", nullptr},
};

// The name the chooser lists and the fields show for the key on scan code
// scan: the program's own, else the layout's (for the extended variant when
// asked). Empty when neither has one.
std::string KeyName(uint32_t vk, bool extended, uint32_t scan, const KeyLayout& layout) {
    if (vk == kUnderscoreKey) return "_";
    if (const char* own = OwnKeyName(vk, extended)) return own;
    return scan != 0 ? layout.keyName(scan, extended) : std::string();
}

void AddEntry(KeyNameTable& table, size_t& used, std::string_view name, KeyCombo combo, uint32_t scanCode) {
    char* slot = table.pool + used;
    std::memcpy(slot, name.data(), name.size());
    slot[name.size()] = '\0';
    used += name.size() + 1;
    table.entries[table.count++] = {combo, static_cast<uint16_t>(scanCode), slot};
}

}  // namespace

int SjisCompare(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        unsigned ca = SjisCharCode(a, i), cb = SjisCharCode(b, j);
        if (ca != cb) return ca < cb ? -1 : 1;
        i += SjisCharLength(a, i);
        j += SjisCharLength(b, j);
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool KeyNamesInOrder(std::string_view a, std::string_view b) {
    if (a.size() <= 1) return b.size() >= 2 || SjisCompare(a, b) <= 0;
    if (b.size() <= 1) return false;
    if (a[0] == 'F' && b[0] == 'F') return FunctionKeyNumber(a) <= FunctionKeyNumber(b);
    return SjisCompare(a, b) <= 0;
}

void SortKeyNames(KeyNameEntry* entries, size_t count) {
    // Each pass ends where the previous one made its last swap: everything
    // after that position is already in place.
    size_t end = count;
    while (end > 1) {
        size_t lastSwap = 0;
        for (size_t i = 1; i < end; ++i) {
            if (!KeyNamesInOrder(entries[i - 1].name, entries[i].name)) {
                std::swap(entries[i - 1], entries[i]);
                lastSwap = i;
            }
        }
        end = lastSwap;
    }
}

void BuildKeyNameTable(KeyNameTable& table, const KeyLayout& layout) {
    table.count = 0;
    size_t used = 0;
    for (uint32_t vk = 0; vk < 256 && table.count < KeyNameTableMax; ++vk) {
        if (IsModifierKey(vk)) continue;
        uint32_t scan = layout.vkToScan(vk);
        if (scan == 0) continue;
        uint32_t ownKey = layout.scanToVk(scan);
        if (ownKey == 0) continue;
        size_t room = KeyNamePoolSize - used;
        // The scan code's own name: the name of the key that owns it.
        std::string plainName = KeyName(vk == kUnderscoreKey ? vk : ownKey, false, scan, layout);
        std::string_view plain = FitName(plainName, room);
        if (plain.empty()) continue;
        if (ownKey == vk) {
            AddEntry(table, used, plain, {static_cast<uint8_t>(vk), 0}, scan);
            continue;
        }
        // A second key on a scan code that belongs to another key: listed as
        // that key's extended variant, when the layout names it differently.
        std::string extendedName = KeyName(ownKey, true, scan, layout);
        std::string_view extended = FitName(extendedName, kExtendedNameBuffer);
        if (extended.empty() || (extended.size() == plain.size() && SjisCompare(extended, plain) == 0)) continue;
        if (extended.size() + 1 > room) continue;
        AddEntry(table, used, extended, {static_cast<uint8_t>(ownKey), KeyModExtended}, scan + 0x100);
    }
    SortKeyNames(table.entries, table.count);
}

int FindKeyNameEntry(const KeyNameTable& table, uint32_t scanCode) {
    int found = -1;
    for (size_t i = 0; i < table.count; ++i)
        if (table.entries[i].scanCode == scanCode) found = static_cast<int>(i);
    return found;
}

const char* OwnKeyName(uint32_t vk, bool extended) {
    for (const OwnName& own : kOwnNames) {
        if (own.vk != vk) continue;
        return extended && own.extended ? own.extended : own.name;
    }
    if (vk >= 0x70 && vk <= 0x87) {
        static const std::string names[24] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                              "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                              "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
        return names[vk - 0x70].c_str();
    }
    return nullptr;
}

std::string KeyComboText(KeyCombo combo, const KeyLayout& layout) {
    if (IsEmptyKey(combo) && (combo.modifiers & (KeyModCtrl | KeyModAlt | KeyModShift)) == 0)
        return "\x82\xC8\x82\xB5";  // なし
    std::string text;
    if (combo.modifiers & KeyModCtrl) text += "Ctrl+";
    if (combo.modifiers & KeyModAlt) text += "Alt+";
    if (combo.modifiers & KeyModShift) text += "Shift+";
    if (IsEmptyKey(combo)) return text;
    uint32_t scan = layout.vkToScan(combo.vk);
    bool extended = (combo.modifiers & KeyModExtended) != 0;
    std::string name = KeyName(combo.vk, extended, scan, layout);
    if (name.empty() && extended) name = KeyName(combo.vk, false, scan, layout);
    if (name.empty()) {
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", combo.vk);
        name = code;
    }
    return text + name;
}
