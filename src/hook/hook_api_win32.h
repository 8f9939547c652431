// The program's side of the hook library Yomix.dll: three exports without
// arguments. The library's own sources define YOMIX_HOOK_LIBRARY before
// including this file; its exports are listed in yomix_hook.def.
#pragma once

#include "hook/shared_block.h"

#ifdef YOMIX_HOOK_LIBRARY
#define YOMIX_HOOK_API
#else
#define YOMIX_HOOK_API __declspec(dllimport)
#endif

// The block shared with the library; valid until the process ends.
extern "C" YOMIX_HOOK_API SharedBlock* YX_GetSharedData();
// Starts watching the keyboard. 1 once the hook is in place (also when it
// already was), 0 on failure.
extern "C" YOMIX_HOOK_API int YX_InstallHook();
// Stops watching the keyboard. 1 once no hook is in place.
extern "C" YOMIX_HOOK_API int YX_UninstallHook();
