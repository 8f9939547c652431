// Keystroke injection: delivers one key combination to a window of another
// thread (normally the editor) as if the user had pressed it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "convert/editor_wait_win32.h"
#include "hook/key_combo.h"

enum class KeyOutcome {
    NotPosted,  // the input could not be attached or the key not set: nothing reached the editor
    Handled,    // the editor's thread has taken the key (or the caller's event came)
    TimedOut,   // the editor did not take the key within the time-out
};

// Attaches to the target's input when it belongs to another thread, sets the
// key state for the combination and posts the key-down. The key state stays
// until the editor's thread has taken the key (or done() holds, the caller's
// own sign of the key's effect), and only then is the editor's previous state
// put back with the key and every modifier released. In fixed mode the
// KeyDownWait sleeps come before and after the post as well. At a time-out
// the request is over for the caller, but the state is still kept until the
// editor takes the key, so that a late key never arrives without its
// modifiers. A window of the calling thread is served without attaching or
// waiting: its key waits in this thread's own queue.
KeyOutcome InjectKey(HWND target, KeyCombo key, const EditorWait& wait, const std::function<bool()>& done = {});

// Waits until the window's thread has taken what was posted to it before the
// call, or done() holds; false at the time-out or when the window is gone.
bool WaitUntilTaken(HWND target, int timeoutMs, const std::function<bool()>& done = {});
