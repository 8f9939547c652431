#include "settings/key_names.h"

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
        // The layout calls 226 by the character of another key; the chooser
        // shows what the key types on a Japanese keyboard.
        std::string plainName = vk == 226 ? std::string("_") : layout.keyName(scan, false);
        std::string_view plain = FitName(plainName, room);
        if (plain.empty()) continue;
        if (ownKey == vk) {
            AddEntry(table, used, plain, {static_cast<uint8_t>(vk), 0}, scan);
            continue;
        }
        // A second key on a scan code that belongs to another key: listed as
        // that key's extended variant, when the layout names it differently.
        std::string extendedName = layout.keyName(scan, true);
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
