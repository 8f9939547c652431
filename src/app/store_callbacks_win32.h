// How the entry store reaches the program's windows: the main window's
// title, message boxes owned by it, and the data-file dialogs.
#pragma once

#include "dict/entry_store.h"

StoreCallbacks MainWindowStoreCallbacks();
