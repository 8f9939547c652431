// A key combination in two bytes: the virtual-key code, then modifier flags.
// Read as a little-endian 16-bit value it is exactly a hot-key control's value.
#pragma once

#include <cstdint>

enum : uint8_t {
    KeyModShift = 0x01,
    KeyModCtrl = 0x02,
    KeyModAlt = 0x04,
    KeyModExtended = 0x08,
};

struct KeyCombo {
    uint8_t vk;         // 0: no key set
    uint8_t modifiers;  // KeyMod* bits
};
static_assert(sizeof(KeyCombo) == 2);

inline bool IsEmptyKey(KeyCombo k) { return k.vk == 0; }
inline uint16_t KeyComboValue(KeyCombo k) { return static_cast<uint16_t>(k.vk | k.modifiers << 8); }
inline KeyCombo KeyComboFromValue(uint16_t v) { return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)}; }

// Scan code of a combination: the layout's scan code for the virtual key, plus
// 0x100 for the extended variant. mapVkToScan is MapVirtualKey(vk, 0) or a test table.
inline uint32_t KeyComboScanCode(KeyCombo k, uint32_t (*mapVkToScan)(uint32_t vk)) {
    return mapVkToScan(k.vk) + ((k.modifiers & KeyModExtended) ? 0x100u : 0u);
}
