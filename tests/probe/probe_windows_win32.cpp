/*
 * Answers a test script's questions about windows, processes and key state on Windows, one command
 * per call. WindowCommand compares the command name with one case after another, prints what it
 * finds and returns a status. Most cases turn their first argument into a window through
 * FindTopWindow, and WaitFor repeats such a lookup until it succeeds or time runs out. Titles come
 * from WindowTextOf, which asks the window itself by message.
 */
#include "probe_win32.h"

namespace {

// Polls until found() holds or the seconds have passed.
template <typename Found>
bool WaitFor(long seconds, Found found) {
    // The deadline is fixed once in milliseconds, so 3 seconds ends 3000 ticks after the start
    // however long each try takes.
    ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    for (;;) {
        // The condition is tried before the clock is read: zero seconds still gives one try, and a
        // change during the last sleep is still noticed.
        if (found()) return true;
        if (GetTickCount64() >= deadline) return false;
        Sleep(20);
    }
}

// Carries the wanted title into the enumeration callback and the matches out of it through a
// single LPARAM. The title is borrowed and must outlive the enumeration.
struct TitleSearch {
    const std::wstring* title;
    std::vector<HWND> found;
};

// Returns TRUE even after a match, because FALSE would stop EnumWindows and lose further windows
// with the same title. Visibility is tested first, so hidden windows are not sent the slower text
// messages.
BOOL CALLBACK CollectByTitle(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<TitleSearch*>(param);
    if (IsWindowVisible(window) && WindowTextOf(window) == *search->title) search->found.push_back(window);
    return TRUE;
}

}  // namespace

// Tries the text as a handle, then as a class name, then as a title. Hidden windows match too, so
// commands that need a visible one check that themselves.
HWND FindTopWindow(const std::wstring& classOrTitle) {
    // Text that parses as a handle is settled here: a dead handle gives null and is not looked up
    // as a class or title.
    if (HWND byHandle = ParseHandle(classOrTitle)) return IsWindow(byHandle) ? byHandle : nullptr;
    if (HWND byClass = FindWindowW(classOrTitle.c_str(), nullptr)) return byClass;
    return FindWindowW(nullptr, classOrTitle.c_str());
}

std::wstring WindowTextOf(HWND window) {
    // WM_GETTEXT crosses processes; a timeout keeps a hung window from
    // hanging the script. A window that is merely busy is waited for.
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 5000, &length)) return {};
    // WM_GETTEXT counts the terminating null in the buffer size, so a title of 5 characters needs
    // 6.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL, 5000,
                        &got);
    // The text can change between the two messages, so the smaller count wins: 5 announced but 3
    // copied leaves 3. This also drops the terminator.
    text.resize(got < length ? got : length);
    return text;
}

// Gives screen coordinates as "x y", halves rounded by integer division: edges 100, 50, 301, 151
// give "200 100".
std::wstring WindowCentre(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return std::to_wstring((r.left + r.right) / 2) + L" " + std::to_wstring((r.top + r.bottom) / 2);
}

// Cases are grouped by the arguments they need: none, then one, then a second that is a number. A
// new case must stand below the check that covers its arguments. An unknown name or too few
// arguments gives -1.
int WindowCommand(const std::wstring& name, const Args& args) {
    if (name == L"epoch-ms") {
        PrintLine(std::to_wstring(EpochMilliseconds()));
        return ProbeOk;
    }
    if (name == L"foreground") {
        HWND window = GetForegroundWindow();
        wchar_t cls[256] = L"";
        GetClassNameW(window, cls, 256);
        PrintLine(HexHandle(window) + L" " + cls + L" " + WindowTextOf(window));
        // There may be no foreground window at all; the line is printed even so, and the status
        // tells the difference.
        return window ? ProbeOk : ProbeNo;
    }
    if (args.empty()) return -1;
    if (name == L"windows") {
        // Every visible top-level window with this exact title, with its owner.
        TitleSearch search{&args[0], {}};
        EnumWindows(CollectByTitle, reinterpret_cast<LPARAM>(&search));
        for (HWND window : search.found) PrintLine(HexHandle(window) + L" " + HexHandle(GetWindow(window, GW_OWNER)));
        return search.found.empty() ? ProbeNo : ProbeOk;
    }
    if (name == L"window-pid" || name == L"terminate") {
        HWND window = FindTopWindow(args[0]);
        DWORD pid = 0;
        // A thread id of zero means that the window vanished after it was found.
        if (!window || !GetWindowThreadProcessId(window, &pid)) return ProbeNo;
        if (name == L"window-pid") {
            PrintLine(std::to_wstring(pid));
            return ProbeOk;
        }
        HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
        // TerminateProcess does not wait for the process to end, so success here means that the
        // ending has begun.
        bool ended = process && TerminateProcess(process, 1);
        if (process) CloseHandle(process);
        return ended ? ProbeOk : ProbeNo;
    }
    if (name == L"load-library") {
        // With the system's default search order, as any program that does
        // not restrict it: prints the path of the library loaded by that name.
        HMODULE module = LoadLibraryW(args[0].c_str());
        if (!module) return ProbeNo;
        wchar_t path[MAX_PATH] = L"";
        // The path must be read while the module is still loaded, hence before FreeLibrary.
        GetModuleFileNameW(module, path, MAX_PATH);
        PrintLine(path);
        FreeLibrary(module);
        return ProbeOk;
    }
    if (name == L"pid-alive") {
        long pid = 0;
        if (!ParseInt(args[0], pid)) return ProbeUsage;
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
        // A process handle is signalled once its process has ended, so a zero wait that times out
        // means it still runs. Opening alone proves nothing: an ended process can be opened while
        // another handle keeps it.
        bool alive = process && WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
        if (process) CloseHandle(process);
        return alive ? ProbeOk : ProbeNo;
    }
    if (name == L"window-title") {
        HWND window = FindTopWindow(args[0]);
        if (!window) return ProbeNo;
        PrintLine(WindowTextOf(window));
        return ProbeOk;
    }
    if (name == L"centre") {
        HWND window = FindTopWindow(args[0]);
        if (!window) return ProbeNo;
        PrintLine(WindowCentre(window));
        return ProbeOk;
    }
    if (name == L"window-geometry") {
        HWND window = FindTopWindow(args[0]);
        RECT r{};
        if (!window || !GetWindowRect(window, &r)) return ProbeNo;
        // Size, then position: edges 10, 20, 310, 220 print as "300x200+10+20".
        PrintLine(std::to_wstring(r.right - r.left) + L"x" + std::to_wstring(r.bottom - r.top) + L"+" +
                  std::to_wstring(r.left) + L"+" + std::to_wstring(r.top));
        return ProbeOk;
    }
    if (name == L"keystate") {
        // Which modifiers the window's thread reads as pressed: sharing its
        // input for a moment shows its key state.
        HWND window = FindTopWindow(args[0]);
        DWORD thread = window ? GetWindowThreadProcessId(window, nullptr) : 0;
        if (!thread || !AttachThreadInput(GetCurrentThreadId(), thread, TRUE)) return ProbeNo;
        std::wstring pressed;
        const struct {
            int vk;
            const wchar_t* name;
        } keys[] = {{VK_SHIFT, L"shift"}, {VK_CONTROL, L"ctrl"}, {VK_MENU, L"alt"}};
        // The high bit of GetKeyState means pressed. Names follow the table's order, so Shift with
        // Alt gives "shift alt".
        for (const auto& k : keys)
            if (GetKeyState(k.vk) & 0x8000) pressed += pressed.empty() ? k.name : std::wstring(L" ") + k.name;
        AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
        PrintLine(pressed.empty() ? L"none" : pressed);
        return ProbeOk;
    }
    if (name == L"window-exists" || name == L"window-visible") {
        HWND window = FindTopWindow(args[0]);
        if (!window || (name == L"window-visible" && !IsWindowVisible(window))) return ProbeNo;
        PrintLine(HexHandle(window));
        return ProbeOk;
    }
    // The commands below share this number: seconds for the waiting ones, the command id for
    // send-command.
    long value = 0;
    if (args.size() < 2 || !ParseInt(args[1], value)) return -1;
    if (name == L"wait-window") {
        HWND window = nullptr;
        // The lambda stores each lookup in window, so the handle printed is the very one that
        // passed the test.
        if (!WaitFor(value, [&] { return (window = FindTopWindow(args[0])) != nullptr && IsWindowVisible(window); }))
            return ProbeNo;
        PrintLine(HexHandle(window));
        return ProbeOk;
    }
    if (name == L"wait-exists") return WaitFor(value, [&] { return FindTopWindow(args[0]) != nullptr; }) ? ProbeOk : ProbeNo;
    // Hiding is not enough here: a hidden window is still found and the wait goes on.
    if (name == L"wait-gone") return WaitFor(value, [&] { return FindTopWindow(args[0]) == nullptr; }) ? ProbeOk : ProbeNo;
    if (name == L"hidden-at") {
        // The moment the window is hidden or gone, in epoch ms, polled closely;
        // the first line tells the script that polling has begun.
        HWND window = FindTopWindow(args[0]);
        PrintLine(L"waiting");
        ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(value) * 1000;
        // The handle is looked up once, so a later window of the same title is not followed. If
        // none was found, the loop is skipped and the time printed at once.
        while (window && IsWindow(window) && IsWindowVisible(window)) {
            if (GetTickCount64() >= deadline) return ProbeNo;
            Sleep(1);
        }
        PrintLine(std::to_wstring(EpochMilliseconds()));
        return ProbeOk;
    }
    if (name == L"send-command") {
        HWND window = FindTopWindow(args[0]);
        if (!window) return ProbeNo;
        // Posting returns before the command is handled, so a command that opens a modal dialog
        // cannot block the probe.
        return PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(value), 0) ? ProbeOk : ProbeNo;
    }
    return -1;
}
