// Pieces of the hook library shared between its exports and its keyboard
// procedure. Not seen by the program.
#pragma once

#include <windows.h>

#include "hook/shared_block.h"

// The one block the program fills and reads.
extern SharedBlock g_sharedBlock;

// The low-level keyboard procedure; runs on the library's hook thread.
LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);

// Forgets which keys are held and swallowed; called by the hook thread before
// it installs the hook.
void ResetSwallowedKeys();

// Marks of the input the library sends itself: keys that make a modifier tap
// a combination, which pass untouched, and the user's held-back keys sent
// again, which pass but may start a conversion.
enum : ULONG_PTR { kOwnInputMark = 0x59584D31, kReplayedInputMark = 0x59584D32 };

// The foreground window is an editor whose conversion runs (listed in the
// owner table and not disabled by a dialog of its own).
bool EditorConverting();
// Keys typed meanwhile are kept, and sent again in their order once no
// conversion runs in the foreground window.
bool KeysHeldBack();
void HoldBackKey(const KBDLLHOOKSTRUCT& event);
// Sends every kept key now; called by the hook thread before it ends.
void ReleaseHeldKeys();
