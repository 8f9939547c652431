#include "convert/editor_wait_win32.h"

#include "base/app_state_win32.h"

EditorWait CurrentEditorWait() {
    EditorWait wait;
    wait.events = g_settings.waitForEditor != 0;
    wait.fixedMs = g_settings.keyDownWait > 0 ? g_settings.keyDownWait : 0;
    wait.timeoutMs = g_settings.editorTimeout;
    return wait;
}

DWORD TimeLeft(DWORD start, int timeoutMs) {
    // Unsigned subtraction survives the tick count's wrap: start 0xFFFFFFF0 and now 0x10 give 32
    // ms.
    DWORD spent = GetTickCount() - start;
    DWORD limit = timeoutMs > 0 ? static_cast<DWORD>(timeoutMs) : 0;
    return spent < limit ? limit - spent : 0;
}

void PauseAnsweringSent(DWORD ms) {
    MSG msg;
    // Delivers waiting sent messages inside the call; posted ones stay queued.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_SENDMESSAGE) == WAIT_OBJECT_0)
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

void SleepAnsweringSent(DWORD ms) {
    const DWORD start = GetTickCount();
    while (DWORD left = TimeLeft(start, static_cast<int>(ms))) PauseAnsweringSent(left);
}

KeyTakenMark ArmKeyTakenMark(HWND window) {
    KeyTakenMark mark{window, false};
    RECT client{};
    if (!IsWindowVisible(window) || !GetClientRect(window, &client) || IsRectEmpty(&client)) return mark;
    RECT dot{0, 0, 1, 1};
    InvalidateRect(window, &dot, FALSE);
    // Armed only if the dot is really pending; otherwise the mark would count as passed at once.
    mark.armed = GetUpdateRect(window, nullptr, FALSE) != FALSE;
    return mark;
}

bool KeyTakenMarkPassed(const KeyTakenMark& mark) {
    return mark.armed && !GetUpdateRect(mark.window, nullptr, FALSE);
}
