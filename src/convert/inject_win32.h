// Keystroke injection: one key combination delivered to a window of another
// thread (normally the editor) as if the user had pressed it.
#pragma once

#include <windows.h>

#include "convert/editor_wait_win32.h"
#include "convert/inject_plan.h"
#include "hook/key_combo.h"

// One posted key and the key state that makes it the combination. The
// caller's thread shares the editor's input while the key waits, with the
// combination's modifiers pressed in it; once the editor's thread has taken
// the key, Release puts back the state the user has, so that nothing stays
// pressed. A window of the calling thread is served without sharing
// anything: its key waits in this thread's own queue.
class InjectedKey {
public:
    InjectedKey() = default;
    ~InjectedKey() { Release(); }
    InjectedKey(const InjectedKey&) = delete;
    InjectedKey& operator=(const InjectedKey&) = delete;

    // Sets the key state and posts the key-down; false when the input could
    // not be shared or the state not set (nothing was posted then).
    bool Post(HWND target, KeyCombo key);
    // Whether the editor's thread has taken the key, looking once (for a
    // window that cannot show the sign, waiting for its answers up to
    // waitMs). True for a key of the calling thread's own window.
    bool Taken(DWORD waitMs = 0);
    // Puts back the user's key state and stops sharing the editor's input.
    void Release();
    bool Pending() const { return attached_; }

private:
    HWND target_ = nullptr;
    DWORD self_ = 0, editor_ = 0;
    KeyCombo key_{};
    bool attached_ = false;
    KeyStateTable before_{};
    KeyTakenMark mark_{};
    int answers_ = 0;
};

// Which of the modifier keys and vk the user holds down on the keyboard now.
KeyStateTable HeldKeys(uint8_t vk);
