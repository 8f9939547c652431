// The program's process-wide objects. The shell creates them at start-up and
// releases them at exit; every other window module reaches them through here.
#pragma once

#include <windows.h>

#include "app/settings.h"
#include "dict/entry_store.h"
#include "hook/shared_block.h"

struct AppState {
    HINSTANCE instance = nullptr;
    SharedBlock* shared = nullptr;     // from the hook library, valid until exit
    DWORD tlsSlot = TLS_OUT_OF_INDEXES; // per thread: the RubyJob of its ruby dialog
    HANDLE clipboardMutex = nullptr;    // serialises every clipboard exchange
    volatile LONG idle = 1;             // 0 while an exchange holds the mutex
    HMENU trayMenu = nullptr;
    HICON smallIcon = nullptr;
    HWND mainWindow = nullptr;
    HWND listView = nullptr;            // control id 1000
    EntryStore* store = nullptr;
    bool firstShow = true;
};

extern AppState g_app;
extern Settings g_settings;

// Window handles travel through the shared block as 32-bit values.
inline HWND HwndFromShared(uint32_t v) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(v)); }
inline uint32_t HwndToShared(HWND h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }
