// The keyboard procedure: turns a conversion key pressed in the editor into a
// message to the program's main window, and keeps the key from the editor.
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "hook/hook_internal_win32.h"
#include "hook/hook_match.h"
#include "hook/shared_slots_win32.h"

namespace {

// Keys whose key-down was swallowed and whose key-up is still to come. Used by
// the hook thread alone.
bool g_swallowed[256];

bool Held(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

uint8_t HeldModifiers() {
    uint8_t held = 0;
    if (Held(VK_SHIFT)) held |= KeyModShift;
    if (Held(VK_CONTROL)) held |= KeyModCtrl;
    if (Held(VK_MENU)) held |= KeyModAlt;
    return held;
}

// A virtual key that no layout assigns and no program acts on.
constexpr WORD kUnassignedKey = 0xE8;

// With the conversion key swallowed, the editor would see Alt (or Win)
// pressed and released with nothing in between and open its menu bar (or
// the system its start menu). A press of an unassigned key while the
// modifier is still down makes it a combination again.
void MaskModifierTap() {
    if (!Held(VK_MENU) && !Held(VK_LWIN) && !Held(VK_RWIN)) return;
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = kUnassignedKey;
        input.ki.dwExtraInfo = kOwnInputMark;
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

// The window's title in Shift-JIS, matched against the configured one.
bool WindowTitleMatches(HWND window, std::string_view pattern, int32_t matchType) {
    int capacity = GetWindowTextLengthW(window) + 1;
    if (capacity <= 1) return false;  // an empty title matches no configured title
    std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[capacity]);
    if (!wide) return false;
    int length = GetWindowTextW(window, wide.get(), capacity);
    if (length <= 0) return false;
    int bytes = WideCharToMultiByte(932, 0, wide.get(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return false;
    std::unique_ptr<char[]> title(new (std::nothrow) char[bytes]);
    if (!title) return false;
    WideCharToMultiByte(932, 0, wide.get(), length, title.get(), bytes, nullptr, nullptr);
    return TitleMatches({title.get(), static_cast<size_t>(bytes)}, pattern, matchType);
}

// Enters window into the owner table unless a request for it is still open.
// Returns the slot taken, SharedTableSize when the table is full (the request
// goes ahead unlisted), or -1 when the window is listed already.
int ClaimOwner(HWND window) {
    LONG value = static_cast<LONG>(HwndToShared(window));
    for (uint32_t i = 0; i < SharedTableSize; ++i) {
        if (*SharedSlot(g_sharedBlock.owners, i) == value) return -1;
    }
    for (uint32_t i = 0; i < SharedTableSize; ++i) {
        if (InterlockedCompareExchange(SharedSlot(g_sharedBlock.owners, i), value, 0) == 0) return static_cast<int>(i);
    }
    return SharedTableSize;
}

void ReleaseOwner(int slot) {
    if (slot >= 0 && slot < static_cast<int>(SharedTableSize))
        InterlockedExchange(SharedSlot(g_sharedBlock.owners, static_cast<uint32_t>(slot)), 0);
}

// The window that is to receive the injected keys: the focus of the
// foreground window's thread, or the foreground window itself.
HWND KeyTarget(HWND foreground) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    DWORD thread = GetWindowThreadProcessId(foreground, nullptr);
    if (thread && GetGUIThreadInfo(thread, &info) && info.hwndFocus) return info.hwndFocus;
    return foreground;
}

// Decides a key-down that is not the repeat of a swallowed key; true swallows it.
bool OnKeyDown(const KBDLLHOOKSTRUCT& event) {
    // A snapshot, so that one decision sees one state of what the program
    // writes. The program clears the ready flag while it rewrites the block;
    // reading the live flag on both sides of the copy keeps a copy that
    // overlapped a rewrite from being acted on.
    const volatile int32_t& liveReady = g_sharedBlock.ready;
    if (liveReady != 1) return false;
    SharedBlock block;
    std::memcpy(&block, &g_sharedBlock, sizeof block);
    if (block.ready != 1 || liveReady != 1) return false;
    // The event's virtual key and extended flag say all there is to know; the
    // block's scan codes are not needed here.
    int key = MatchConversionKey(block, static_cast<uint8_t>(event.vkCode), HeldModifiers(),
                                 (event.flags & LLKHF_EXTENDED) != 0);
    if (key < 0) return false;
    HWND foreground = GetForegroundWindow();
    if (!foreground || !WindowTitleMatches(foreground, SharedTitle(block), block.matchType)) return false;

    int slot = ClaimOwner(foreground);
    if (slot >= 0 &&
        !PostMessageW(HwndFromShared(block.mainWindow), block.messages[key],
                      reinterpret_cast<WPARAM>(KeyTarget(foreground)), reinterpret_cast<LPARAM>(foreground)))
        ReleaseOwner(slot);  // no request will end and clear the entry
    MaskModifierTap();
    return true;
}

bool SwallowKey(WPARAM message, const KBDLLHOOKSTRUCT& event) {
    bool& swallowed = g_swallowed[event.vkCode & 0xFF];
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (swallowed) return true;  // auto-repeat: one message per press
        swallowed = OnKeyDown(event);
        return swallowed;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (!swallowed) return false;
        swallowed = false;
        return true;
    default:
        return false;
    }
}

// Decides one key event; true keeps it from the system.
bool TakeKey(WPARAM message, const KBDLLHOOKSTRUCT& event) {
    if (event.dwExtraInfo == kOwnInputMark) return false;
    if (event.dwExtraInfo == kReplayedInputMark) return SwallowKey(message, event);
    // Keys kept for a conversion that has just ended go first, this one
    // after them, whatever it is.
    const bool converting = EditorConverting();
    if (KeysHeldBack() && !converting) {
        HoldBackKey(event);
        return true;
    }
    // A conversion key starts a request, or is ignored while one runs.
    if (SwallowKey(message, event)) return true;
    if (!converting) return false;
    HoldBackKey(event);
    return true;
}

}  // namespace

void ResetSwallowedKeys() { std::memset(g_swallowed, 0, sizeof g_swallowed); }

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && TakeKey(wParam, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam))) return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
