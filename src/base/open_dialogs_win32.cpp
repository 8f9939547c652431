#include "base/open_dialogs_win32.h"

#include "base/app_state_win32.h"

namespace {

// Sets the first slot equal to `from` to `to`; 1 when one was found. The
// exchange keeps two threads from taking the same slot.
int ReplaceFirst(uint32_t* table, HWND from, HWND to) {
    const LONG fromValue = static_cast<LONG>(HwndToShared(from));
    const LONG toValue = static_cast<LONG>(HwndToShared(to));
    for (uint32_t i = 0; i < SharedTableSize; ++i) {
        if (InterlockedCompareExchange(SharedSlot(table, i), toValue, fromValue) == fromValue) return 1;
    }
    return 0;
}

}  // namespace

int RegisterDialog(HWND dialog) {
    for (uint32_t i = 0; i < SharedTableSize; ++i) {
        volatile LONG* slot = SharedSlot(g_app.shared->dialogs, i);
        LONG seen = *slot;
        // A slot is free when it holds no live window (0 counts as free).
        while (!IsWindow(HwndFromShared(static_cast<uint32_t>(seen)))) {
            LONG before = InterlockedCompareExchange(slot, static_cast<LONG>(HwndToShared(dialog)), seen);
            if (before == seen) return 1;
            seen = before;  // another thread changed the slot: look at it again
        }
    }
    return 0;
}

int UnregisterDialog(HWND dialog) { return dialog ? ReplaceFirst(g_app.shared->dialogs, dialog, nullptr) : 0; }

int ClearOwnerEntry(HWND owner) { return owner ? ReplaceFirst(g_app.shared->owners, owner, nullptr) : 0; }

void CancelAllDialogs() {
    for (uint32_t i = 0; i < SharedTableSize; ++i) {
        HWND dialog = HwndFromShared(static_cast<uint32_t>(*SharedSlot(g_app.shared->dialogs, i)));
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}
