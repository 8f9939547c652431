// What an injected key looks like to the editor: the key-state table that is
// installed while the key-down is handled, the table that replaces it
// afterwards, and the key-down's lParam. Kept apart from the window code so
// the values can be checked anywhere.
#pragma once

#include <array>
#include <cstdint>

#include "hook/key_combo.h"

enum : uint8_t { VkShiftKey = 0x10, VkControlKey = 0x11, VkMenuKey = 0x12 };

using KeyStateTable = std::array<uint8_t, 256>;

// Every entry 0 (toggle bits included) except the key and its modifiers,
// which read as pressed (0x80).
inline KeyStateTable InjectedKeyState(uint8_t vk, uint8_t modifiers) {
    KeyStateTable t{};
    t[vk] = 0x80;
    if (modifiers & KeyModShift) t[VkShiftKey] = 0x80;
    if (modifiers & KeyModCtrl) t[VkControlKey] = 0x80;
    if (modifiers & KeyModAlt) t[VkMenuKey] = 0x80;
    return t;
}

// The table put back once the key has been handled: the editor's table from
// before the injection with the injected key and every Shift, Ctrl and Alt
// entry released, so that the next key the user types arrives on its own and
// not as part of a shortcut. Toggle bits (Caps Lock and the like) stay.
inline KeyStateTable ReleasedKeyState(const KeyStateTable& before, uint8_t vk) {
    KeyStateTable t = before;
    static constexpr uint8_t kModifierKeys[] = {VkShiftKey, VkControlKey, VkMenuKey, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
    for (uint8_t key : kModifierKeys) t[key] &= 0x7F;
    t[vk] &= 0x7F;
    return t;
}

// Repeat count 1; with Alt also the context-code bit 29. No scan code and no
// extended-key bit.
inline uint32_t InjectedKeyDownLParam(uint8_t modifiers) {
    return (modifiers & KeyModAlt) ? 0x20000001u : 0x00000001u;
}
