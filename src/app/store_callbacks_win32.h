// How the entry store reaches the program's windows: the main window's
// title, message boxes owned by it, the data-file dialogs, the list, the
// tray icon's notices and the background saver.
#pragma once

#include <windows.h>

#include "dict/entry_store.h"

StoreCallbacks MainWindowStoreCallbacks();

// What the callbacks post to the main window from other threads; its window
// procedure hands them to HandleStoreMessage, which answers true when it
// handled the message.
enum : UINT { MsgStoreTitle = WM_APP + 0x42, MsgStoreRowsChanged = WM_APP + 0x43 };
bool HandleStoreMessage(UINT message);
