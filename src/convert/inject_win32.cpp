#include "convert/inject_win32.h"

KeyStateTable HeldKeys(uint8_t vk) {
    KeyStateTable state{};
    for (uint8_t key : kModifierKeys)
        if (GetAsyncKeyState(key) & 0x8000) state[key] = 0x80;
    if (vk && (GetAsyncKeyState(vk) & 0x8000)) state[vk] = 0x80;
    return state;
}

bool InjectedKey::Post(HWND target, KeyCombo key) {
    Release();
    target_ = target;
    key_ = key;
    self_ = GetCurrentThreadId();
    editor_ = GetWindowThreadProcessId(target, nullptr);
    answers_ = 0;
    // The key state is per input queue: sharing the editor's queue makes the
    // table below the one the editor reads while it handles the key.
    const bool own = editor_ == self_;
    if (!own) {
        if (!editor_ || !AttachThreadInput(self_, editor_, TRUE)) return false;
        attached_ = true;
        GetKeyboardState(before_.data());
    }
    KeyStateTable state = InjectedKeyState(key.vk, key.modifiers);
    if (!SetKeyboardState(state.data()) ||
        !PostMessageW(target, WM_KEYDOWN, key.vk, static_cast<LPARAM>(InjectedKeyDownLParam(key.modifiers)))) {
        Release();
        return false;
    }
    if (!own) mark_ = ArmKeyTakenMark(target);
    return true;
}

bool InjectedKey::Taken(DWORD waitMs) {
    if (!attached_) return true;
    if (mark_.armed) return KeyTakenMarkPassed(mark_);
    // Without the paint sign, two answers in a row are the best there is.
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(target_, WM_NULL, 0, 0, SMTO_NORMAL, waitMs, &answer)) ++answers_;
    return answers_ >= 2 || !IsWindow(target_);
}

void InjectedKey::Release() {
    if (!attached_) return;
    KeyStateTable released = ReleasedKeyState(before_, key_.vk, HeldKeys(key_.vk));
    SetKeyboardState(released.data());
    AttachThreadInput(self_, editor_, FALSE);
    attached_ = false;
}
