#include "convert/inject_win32.h"

#include <memory>
#include <new>

#include "convert/inject_plan.h"

namespace {

// The longest a key state is kept for a key the editor took too long over.
constexpr int kLateKeyLimitMs = 60000;

struct LateRelease {
    HWND target;
    DWORD thread;
    KeyCombo key;
    KeyStateTable before;
    HANDLE attached;  // set by the helper once it shares the editor's input
    HANDLE detached;  // set by the injecting thread once it has let go
};

// Keeps the editor's key state as injected until the editor takes the key
// after all, then releases it; runs on a thread of its own so the request
// that timed out can end.
DWORD WINAPI ReleaseWhenTaken(void* parameter) {
    std::unique_ptr<LateRelease> late(static_cast<LateRelease*>(parameter));
    DWORD self = GetCurrentThreadId();
    bool attached = AttachThreadInput(self, late->thread, TRUE) != FALSE;
    SetEvent(late->attached);
    // Letting go of a shared input can hand the editor a fresh key state:
    // the injected one is set again for the key still waiting.
    WaitForSingleObject(late->detached, INFINITE);
    if (attached) {
        KeyStateTable state = InjectedKeyState(late->key.vk, late->key.modifiers);
        SetKeyboardState(state.data());
        WaitUntilTaken(late->target, kLateKeyLimitMs);
        KeyStateTable released = ReleasedKeyState(late->before, late->key.vk);
        SetKeyboardState(released.data());
        AttachThreadInput(self, late->thread, FALSE);
    }
    CloseHandle(late->attached);
    CloseHandle(late->detached);
    return 0;
}

// Hands the key to a helper that is attached to the editor's input before
// the caller detaches; false when no helper runs.
HANDLE StartLateRelease(HWND target, DWORD thread, KeyCombo key, const KeyStateTable& before) {
    HANDLE attached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE detached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto* late = attached && detached ? new (std::nothrow) LateRelease{target, thread, key, before, attached, detached}
                                      : nullptr;
    HANDLE helper = late ? CreateThread(nullptr, 0, ReleaseWhenTaken, late, 0, nullptr) : nullptr;
    if (!helper) {
        // The state stays as injected rather than let the key arrive bare.
        delete late;
        if (attached) CloseHandle(attached);
        if (detached) CloseHandle(detached);
        return nullptr;
    }
    WaitForSingleObject(attached, INFINITE);
    CloseHandle(helper);
    return detached;
}

}  // namespace

bool WaitUntilTaken(HWND target, int timeoutMs, const std::function<bool()>& done) {
    const DWORD start = GetTickCount();
    KeyTakenMark mark = ArmKeyTakenMark(target);
    int answers = 0;
    for (;;) {
        if (done && done()) return true;
        if (KeyTakenMarkPassed(mark)) return true;
        // Without the paint sign, two answers in a row are the best there is.
        if (!mark.armed && answers >= 2) return true;
        DWORD left = TimeLeft(start, timeoutMs);
        if (left == 0) return false;
        // Returns when the editor's thread next looks at its queue, or at the
        // time-out when it does not; messages sent to this thread meanwhile
        // (clipboard rendering) are answered.
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutW(target, WM_NULL, 0, 0, SMTO_NORMAL, left, &answer))
            ++answers;
        else if (!IsWindow(target))
            return false;
        if (done && done()) return true;
        PauseAnsweringSent(1);
    }
}

KeyOutcome InjectKey(HWND target, KeyCombo key, const EditorWait& wait, const std::function<bool()>& done) {
    const DWORD fixed = !wait.events && wait.fixedMs > 0 ? static_cast<DWORD>(wait.fixedMs) : 0;
    DWORD self = GetCurrentThreadId();
    DWORD owner = GetWindowThreadProcessId(target, nullptr);
    // The key state is per input queue: sharing the editor's queue makes the
    // table below the one the editor reads while it handles the key.
    bool attached = owner != self;
    if (attached && !AttachThreadInput(self, owner, TRUE)) return KeyOutcome::NotPosted;

    KeyStateTable before{};
    if (attached) GetKeyboardState(before.data());
    KeyStateTable released = ReleasedKeyState(before, key.vk);

    Sleep(fixed);
    KeyStateTable state = InjectedKeyState(key.vk, key.modifiers);
    KeyOutcome outcome = KeyOutcome::NotPosted;
    HANDLE lateRelease = nullptr;
    if (SetKeyboardState(state.data())) {
        if (PostMessageW(target, WM_KEYDOWN, key.vk, static_cast<LPARAM>(InjectedKeyDownLParam(key.modifiers)))) {
            Sleep(fixed);
            outcome = !attached || WaitUntilTaken(target, wait.timeoutMs, done) ? KeyOutcome::Handled
                                                                                : KeyOutcome::TimedOut;
        }
        if (attached && outcome == KeyOutcome::TimedOut)
            lateRelease = StartLateRelease(target, owner, key, before);
        else if (attached)
            SetKeyboardState(released.data());
    }

    if (attached) AttachThreadInput(self, owner, FALSE);
    if (lateRelease) SetEvent(lateRelease);
    return outcome;
}
