// Yomix.dll: the shared block and the exports that start and stop the hook.
//
// A low-level keyboard hook is called in the thread that installed it, inside
// the installing process, so the block is an ordinary static object: the
// program and the hook see the same memory without a shared section.
//
// The hook lives on a thread of the library's own with its own message loop.
// The program's main thread sleeps while it injects keys, and Windows quietly
// removes a low-level hook that keeps input waiting too long.
#define YOMIX_HOOK_LIBRARY
#include "hook/hook_api_win32.h"
#include "hook/hook_internal_win32.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

SharedBlock g_sharedBlock;

namespace {

SRWLOCK g_hookLock = SRWLOCK_INIT;  // serialises install and uninstall
HANDLE g_hookThread = nullptr;
DWORD g_hookThreadId = 0;

struct StartSignal {
    HANDLE event;
    bool installed;
};

struct ExclusiveLock {
    explicit ExclusiveLock(SRWLOCK* lock) : lock(lock) { AcquireSRWLockExclusive(lock); }
    ~ExclusiveLock() { ReleaseSRWLockExclusive(lock); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    SRWLOCK* lock;
};

struct HandleGuard {
    explicit HandleGuard(HANDLE h) : handle(h) {}
    ~HandleGuard() {
        if (handle) CloseHandle(handle);
    }
    HandleGuard(const HandleGuard&) = delete;
    HandleGuard& operator=(const HandleGuard&) = delete;
    HANDLE handle;
};

DWORD WINAPI HookThreadMain(void* param) {
    auto* start = static_cast<StartSignal*>(param);
    // Create the thread's message queue now, so that the WM_QUIT of
    // YX_UninstallHook cannot be posted before there is a queue to take it.
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    ResetSwallowedKeys();
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHookProc, reinterpret_cast<HINSTANCE>(&__ImageBase), 0);
    start->installed = hook != nullptr;
    SetEvent(start->event);  // start belongs to the installer from here on
    if (!hook) return 1;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    UnhookWindowsHookEx(hook);
    ReleaseHeldKeys();  // what the user typed is not lost with the hook
    return 0;
}

// Waits for the hook thread to end while answering messages sent to this
// thread: a hook call in progress may be reading the title of one of its
// windows. Posted messages stay queued for the caller's own loop.
void WaitForHookThread(HANDLE thread) {
    MSG msg;
    do {
        // Answers what is sent already: the wait below wakes only for news.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    } while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1);
}

}  // namespace

extern "C" SharedBlock* YX_GetSharedData() { return &g_sharedBlock; }

extern "C" int YX_InstallHook() {
    ExclusiveLock lock(&g_hookLock);
    if (g_hookThread) return 1;
    StartSignal start{CreateEventW(nullptr, TRUE, FALSE, nullptr), false};
    if (!start.event) return 0;
    HandleGuard event(start.event);
    DWORD threadId = 0;
    HANDLE thread = CreateThread(nullptr, 0, HookThreadMain, &start, 0, &threadId);
    if (!thread) return 0;
    // The thread's end counts as an answer too, should it die before signalling.
    HANDLE waits[2] = {start.event, thread};
    WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (!start.installed) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        return 0;
    }
    g_hookThread = thread;
    g_hookThreadId = threadId;
    return 1;
}

extern "C" int YX_UninstallHook() {
    ExclusiveLock lock(&g_hookLock);
    if (!g_hookThread) return 1;
    if (!PostThreadMessageW(g_hookThreadId, WM_QUIT, 0, 0)) return 0;
    WaitForHookThread(g_hookThread);  // the thread unhooks before it ends
    CloseHandle(g_hookThread);
    g_hookThread = nullptr;
    g_hookThreadId = 0;
    return 1;
}
