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

// The keys whose state the program's injections change: the three
// modifiers and their left and right forms.
inline constexpr uint8_t kModifierKeys[] = {VkShiftKey, VkControlKey, VkMenuKey, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};

// The table put back once the key has been handled: the editor's table from
// before the injection, with the injected key and every Shift, Ctrl and Alt
// entry as the user holds them now (held: the keyboard's own state), so that
// the next key the user types arrives with the user's modifiers and not as
// part of a shortcut. Toggle bits (Caps Lock and the like) stay.
inline KeyStateTable ReleasedKeyState(const KeyStateTable& before, uint8_t vk, const KeyStateTable& held = {}) {
    KeyStateTable t = before;
    for (uint8_t key : kModifierKeys) t[key] = static_cast<uint8_t>((t[key] & 0x7F) | (held[key] & 0x80));
    t[vk] = static_cast<uint8_t>((t[vk] & 0x7F) | (held[vk] & 0x80));
    return t;
}

// Repeat count 1; with Alt also the context-code bit 29. No scan code and no
// extended-key bit.
inline uint32_t InjectedKeyDownLParam(uint8_t modifiers) {
    return (modifiers & KeyModAlt) ? 0x20000001u : 0x00000001u;
}
