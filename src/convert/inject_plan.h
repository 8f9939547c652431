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

// The table put back once the key has been handled: the injected key and the
// modifiers read as released, so that the next key the user types arrives on
// its own and not as part of a shortcut.
inline KeyStateTable ReleasedKeyState() { return KeyStateTable{}; }

// Repeat count 1; with Alt also the context-code bit 29. No scan code and no
// extended-key bit.
inline uint32_t InjectedKeyDownLParam(uint8_t modifiers) {
    return (modifiers & KeyModAlt) ? 0x20000001u : 0x00000001u;
}
