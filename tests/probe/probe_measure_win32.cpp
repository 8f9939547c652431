// The probe's measuring commands: how long the program takes from its start
// to a loaded dictionary shown in its list, and how much memory it holds.
#include "probe_win32.h"

#include <commctrl.h>
#include <psapi.h>

namespace {

// The program's main window and the list inside it (control id 1000).
constexpr wchar_t kMainClass[] = L"YOMIXMAIN";
constexpr int kListId = 1000;

LRESULT SendQuick(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& answered) {
    DWORD_PTR result = 0;
    answered = SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 10000, &result) != 0;
    return static_cast<LRESULT>(result);
}

// The program's main window of this process once it has loaded its
// dictionary: its title names the data file, its list shows rows rows, and
// its thread answers (so it has come to its message loop).
bool Loaded(DWORD pid, long rows) {
    HWND main = FindWindowW(kMainClass, nullptr);
    DWORD owner = 0;
    if (!main || (GetWindowThreadProcessId(main, &owner), owner != pid)) return false;
    std::wstring title = WindowTextOf(main);
    if (title.size() < 8 || title.compare(title.size() - 8, 8, L" - Yomix") != 0) return false;
    HWND list = GetDlgItem(main, kListId);
    bool answered = false;
    LRESULT count = list ? SendQuick(list, LVM_GETITEMCOUNT, 0, 0, answered) : -1;
    return answered && count == rows;
}

// Starts the program (its folder the current one) and prints the
// milliseconds until it has loaded, and its process id.
int StartTimed(const std::wstring& exe, long rows, long seconds) {
    std::wstring folder = exe.substr(0, exe.find_last_of(L"\\/") + 1);
    std::wstring command = L"\"" + exe + L"\"";
    // None of the probe's output handles: a script that reads the probe's
    // output would otherwise wait for the program to end too.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION process{};
    LARGE_INTEGER frequency, started, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&started);
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        PrintError(L"start-timed: cannot start " + exe);
        return ProbeNo;
    }
    CloseHandle(process.hThread);
    const double limit = static_cast<double>(seconds) * 1000.0;
    double elapsed = 0;
    bool done = false;
    while (!done && elapsed < limit) {
        if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) break;  // it ended
        done = Loaded(process.dwProcessId, rows);
        QueryPerformanceCounter(&now);
        elapsed = 1000.0 * static_cast<double>(now.QuadPart - started.QuadPart) / static_cast<double>(frequency.QuadPart);
    }
    CloseHandle(process.hProcess);
    if (!done) {
        PrintError(L"start-timed: not loaded with " + std::to_wstring(rows) + L" rows");
        return ProbeNo;
    }
    PrintLine(L"ms " + std::to_wstring(static_cast<long long>(elapsed + 0.5)));
    PrintLine(L"pid " + std::to_wstring(process.dwProcessId));
    return ProbeOk;
}

// The memory of the process that owns the window, in KB: working set, its
// peak, and the private bytes it committed (PagefileUsage, which Windows
// counts as PrivateUsage too; Wine fills in only the former).
int PrintMemory(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    bool got = process && GetProcessMemoryInfo(process, &counters, sizeof counters);
    if (process) CloseHandle(process);
    if (!got) {
        PrintError(L"memory: cannot read the process's figures");
        return ProbeNo;
    }
    PrintLine(L"workingset-kb " + std::to_wstring(counters.WorkingSetSize / 1024));
    PrintLine(L"peak-workingset-kb " + std::to_wstring(counters.PeakWorkingSetSize / 1024));
    PrintLine(L"private-kb " + std::to_wstring(counters.PagefileUsage / 1024));
    return ProbeOk;
}

}  // namespace

int MeasureCommand(const std::wstring& name, const Args& args) {
    if (name == L"start-timed") {
        long rows = 0, seconds = 0;
        if (args.size() < 3 || !ParseInt(args[1], rows) || !ParseInt(args[2], seconds)) return ProbeUsage;
        return StartTimed(args[0], rows, seconds);
    }
    if (name == L"memory") {
        if (args.empty()) return ProbeUsage;
        HWND window = FindTopWindow(args[0]);
        if (!window) {
            PrintError(L"memory: no window " + args[0]);
            return ProbeNo;
        }
        return PrintMemory(window);
    }
    return -1;
}
