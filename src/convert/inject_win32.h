// Keystroke injection: delivers one key combination to a window of another
// thread (normally the editor) as if the user had pressed it.
#pragma once

#include <windows.h>

#include <cstdint>

#include "hook/key_combo.h"

// Attaches to the target's input when it belongs to another thread, waits,
// sets the key state for the combination, posts the key-down, waits again,
// puts back the key state with the key and its modifiers released, and
// detaches. Nonzero when the key was posted, 0 when not (nothing is done and
// no time spent when the input cannot be attached).
int InjectKey(HWND target, uint8_t vk, uint8_t modifiers, int waitMs);

inline int InjectKey(HWND target, KeyCombo key, int waitMs) {
    return InjectKey(target, key.vk, key.modifiers, waitMs);
}
