/*
 * Gives the shell's tests real windows to work on and deals with the messages and boxes that come
 * up meanwhile. TestWindow and ProgramMainWindow make the windows, PumpUntil keeps the calling
 * thread's messages moving, and BoxWatcher polls from a second thread, so a box can be answered
 * while the test is blocked inside it. The watcher fills seen_ on its own thread, and Finish joins
 * that thread before handing the result out.
 */
#include "shell_test_support.h"

#include <commctrl.h>

#include <map>
#include <mutex>

#include "app/main_window_win32.h"
#include "base/app_state_win32.h"

namespace shelltest {

namespace {
std::mutex g_classesLock;
std::map<WNDPROC, std::wstring> g_classes;

// The number in the name is the map's size, so the first procedure gets YomixShellTest0 and the
// second YomixShellTest1. The returned pointer outlives the lock because entries are never erased
// and a std::map does not move them.
const wchar_t* ClassFor(WNDPROC proc) {
    std::lock_guard<std::mutex> lock(g_classesLock);
    auto it = g_classes.find(proc);
    if (it != g_classes.end()) return it->second.c_str();
    std::wstring name = L"YomixShellTest" + std::to_wstring(g_classes.size());
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = name.c_str();
    RegisterClassExW(&wc);
    return g_classes.emplace(proc, name).first->second.c_str();
}

BOOL CALLBACK CollectStatic(HWND child, LPARAM param) {
    wchar_t cls[32] = {};
    GetClassNameW(child, cls, 32);
    if (lstrcmpiW(cls, L"Static") == 0 && (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        reinterpret_cast<SeenBox*>(param)->icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    } else if (lstrcmpiW(cls, L"Static") == 0) {
        int n = GetWindowTextLengthW(child);
        // One unit more for the terminator that GetWindowTextW writes; the resize then drops it.
        std::wstring text(static_cast<size_t>(n) + 1, L'\0');
        GetWindowTextW(child, text.data(), n + 1);
        text.resize(static_cast<size_t>(n));
        if (!text.empty()) reinterpret_cast<SeenBox*>(param)->texts.push_back(text);
    }
    return TRUE;
}

struct FindBox {
    const std::wstring* caption;
    HWND found;
};

BOOL CALLBACK FindOwnBox(HWND window, LPARAM param) {
    auto* find = reinterpret_cast<FindBox*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    // A message box is a window of the system dialog class #32770. TRUE goes on to the next
    // window, FALSE below ends the search at the first match.
    if (pid != GetCurrentProcessId() || lstrcmpW(cls, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    if (*find->caption != caption) return TRUE;
    find->found = window;
    return FALSE;
}
}  // namespace

TestWindow::TestWindow(WNDPROC proc, DWORD style, int x, int y, int width, int height, HWND owner) {
    window_ = CreateWindowExW(0, ClassFor(proc), L"test", style, x, y, width, height, owner, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
}

TestWindow::~TestWindow() {
    if (window_) DestroyWindow(window_);
}

HWND ProgramMainWindow(HWND* listView) {
    static HWND main = nullptr;
    static HWND list = nullptr;
    if (!main) {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        // CreateMainWindow leaves its handles in g_app, so the values already there are set aside
        // and put back afterwards.
        HWND savedMain = g_app.mainWindow, savedList = g_app.listView;
        CreateMainWindow(GetModuleHandleW(nullptr));
        main = g_app.mainWindow;
        list = g_app.listView;
        g_app.mainWindow = savedMain;
        g_app.listView = savedList;
    }
    if (listView) *listView = list;
    return main;
}

int TextWidth(HWND window, const std::wstring& text) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return extent.cx;
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (!done()) {
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        if (GetTickCount() - start > timeoutMs) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Wakes after 10 ms even without a message, since another thread can make done() true
        // without sending one.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

BoxWatcher::BoxWatcher(const wchar_t* caption, int answer) : caption_(caption), answer_(answer) {
    thread_ = std::thread([this] {
        DWORD start = GetTickCount();
        while (!stop_ && GetTickCount() - start < 15000) {
            FindBox find{&caption_, nullptr};
            EnumWindows(FindOwnBox, reinterpret_cast<LPARAM>(&find));
            if (find.found) {
                seen_.seen = true;
                seen_.caption = caption_;
                // Read before the press, which closes the box and destroys its controls.
                EnumChildWindows(find.found, CollectStatic, reinterpret_cast<LPARAM>(&seen_));
                // The box's own thread handles the press, as if the user clicked.
                PostMessageW(find.found, WM_COMMAND, MAKEWPARAM(answer_, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(find.found, answer_)));
                return;
            }
            Sleep(20);
        }
    });
}

BoxWatcher::~BoxWatcher() { Finish(); }

SeenBox BoxWatcher::Finish() {
    stop_ = true;
    // The join makes seen_ complete before it is copied; on a second call, such as the
    // destructor's, the thread is no longer joinable and the same result comes back.
    if (thread_.joinable()) thread_.join();
    return seen_;
}

}  // namespace shelltest
