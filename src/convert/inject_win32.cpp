#include "convert/inject_win32.h"

#include "convert/inject_plan.h"

int InjectKey(HWND target, uint8_t vk, uint8_t modifiers, int waitMs) {
    // Sleep takes the wait as unsigned: a negative one would never end.
    DWORD wait = waitMs > 0 ? static_cast<DWORD>(waitMs) : 0;
    DWORD self = GetCurrentThreadId();
    DWORD owner = GetWindowThreadProcessId(target, nullptr);
    // The key state is per input queue: sharing the editor's queue makes the
    // table below the one the editor reads while it handles the key.
    bool attached = owner != self;
    if (attached && !AttachThreadInput(self, owner, TRUE)) return 0;

    KeyStateTable before{};
    if (attached) GetKeyboardState(before.data());

    Sleep(wait);
    KeyStateTable state = InjectedKeyState(vk, modifiers);
    int result = SetKeyboardState(state.data()) ? 1 : 0;
    if (result) {
        PostMessageW(target, WM_KEYDOWN, vk, static_cast<LPARAM>(InjectedKeyDownLParam(modifiers)));
        Sleep(wait);
        // The editor has handled the key by now; left as it is, the table
        // would make it read the user's next letters as Ctrl or Alt
        // shortcuts. A key for this very thread is still queued and keeps it.
        if (attached) {
            KeyStateTable released = ReleasedKeyState(before, vk);
            SetKeyboardState(released.data());
        }
    }

    if (attached) AttachThreadInput(self, owner, FALSE);
    return result;
}
