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
