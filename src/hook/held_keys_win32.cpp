// The user's own keys typed into an editor while its conversion runs. The
// program posts its keys into the editor's queue with the key state it
// needs; a key the user types meanwhile would arrive inside that state (a
// letter as Ctrl+letter). Such keys are kept here and sent again, in the
// order they were typed, once the conversion is over; the modifiers come
// with them, as the user pressed and released them.
#include <vector>

#include "hook/hook_internal_win32.h"
#include "hook/shared_slots_win32.h"

namespace {

// The longest the keys are kept, should a conversion never end.
constexpr DWORD kHoldLimitMs = 40000;
constexpr UINT kReplayPeriodMs = 10;

struct HeldKey {
    DWORD vk;
    DWORD scan;
    DWORD flags;  // LLKHF_*
};

// Used by the hook thread alone: the hook procedure and the timer run there.
std::vector<HeldKey> g_held;
DWORD g_heldSince = 0;
UINT_PTR g_timer = 0;

bool IsListedOwner(HWND window) {
    const LONG value = static_cast<LONG>(HwndToShared(window));
    for (uint32_t i = 0; i < SharedTableSize; ++i)
        if (*SharedSlot(g_sharedBlock.owners, i) == value) return true;
    return false;
}

bool IsConversionKey(DWORD vk) {
    const KeyCombo keys[] = {g_sharedBlock.hotKey, g_sharedBlock.hotKey2, g_sharedBlock.hotKey3};
    for (KeyCombo key : keys)
        if (key.vk != 0 && key.vk == vk) return true;
    return false;
}

INPUT ReplayInput(const HeldKey& key) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    if (key.vk == VK_PACKET) {
        // A character typed as such: its code travels as the scan code.
        input.ki.wScan = static_cast<WORD>(key.scan);
        input.ki.dwFlags = KEYEVENTF_UNICODE;
    } else {
        input.ki.wVk = static_cast<WORD>(key.vk);
        input.ki.wScan = static_cast<WORD>(key.scan);
        input.ki.dwFlags = (key.flags & LLKHF_EXTENDED) ? KEYEVENTF_EXTENDEDKEY : 0;
    }
    if (key.flags & LLKHF_UP) input.ki.dwFlags |= KEYEVENTF_KEYUP;
    input.ki.dwExtraInfo = kReplayedInputMark;
    return input;
}

// Sends the kept keys again, up to and including a press of a conversion
// key: the request it starts holds back what follows.
void Replay(bool all) {
    std::vector<INPUT> inputs;
    size_t sent = 0;
    while (sent < g_held.size()) {
        const HeldKey& key = g_held[sent++];
        inputs.push_back(ReplayInput(key));
        if (!all && !(key.flags & LLKHF_UP) && IsConversionKey(key.vk)) break;
    }
    if (!inputs.empty()) SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    g_held.erase(g_held.begin(), g_held.begin() + static_cast<std::ptrdiff_t>(sent));
    g_heldSince = GetTickCount();
}

void CALLBACK ReplayWhenDone(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_held.empty() && EditorConverting() && GetTickCount() - g_heldSince < kHoldLimitMs) return;
    Replay(false);
    if (g_held.empty() && g_timer) {
        KillTimer(nullptr, g_timer);
        g_timer = 0;
    }
}

}  // namespace

bool EditorConverting() {
    HWND foreground = GetForegroundWindow();
    // While its ruby dialog is open the editor is disabled, and the keys are
    // the dialog's.
    return foreground && IsListedOwner(foreground) && IsWindowEnabled(foreground);
}

bool KeysHeldBack() { return !g_held.empty(); }

void HoldBackKey(const KBDLLHOOKSTRUCT& event) {
    if (g_held.empty()) g_heldSince = GetTickCount();
    g_held.push_back({event.vkCode, event.scanCode, event.flags});
    if (!g_timer) g_timer = SetTimer(nullptr, 0, kReplayPeriodMs, ReplayWhenDone);
}

void ReleaseHeldKeys() {
    Replay(true);
    if (g_timer) KillTimer(nullptr, g_timer);
    g_timer = 0;
}
