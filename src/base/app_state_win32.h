// The program's process-wide objects. The shell creates them at start-up and
// releases them at exit; every other window module reaches them through here.
#pragma once

#include <windows.h>

#include "base/settings.h"
#include "hook/shared_block.h"
#include "hook/shared_slots_win32.h"

struct EntryStore;  // the dictionary, above this layer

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
    bool firstShow = true;              // the saved placement is applied on the first show
    bool startFailed = false;           // the data file did not load: the run writes nothing back
};

extern AppState g_app;
extern Settings g_settings;
