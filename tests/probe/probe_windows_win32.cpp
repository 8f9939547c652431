#include "probe_win32.h"

namespace {

// Polls until found() holds or the seconds have passed.
template <typename Found>
bool WaitFor(long seconds, Found found) {
    ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    for (;;) {
        if (found()) return true;
        if (GetTickCount64() >= deadline) return false;
        Sleep(20);
    }
}

}  // namespace

HWND FindTopWindow(const std::wstring& classOrTitle) {
    if (HWND byHandle = ParseHandle(classOrTitle)) return IsWindow(byHandle) ? byHandle : nullptr;
    if (HWND byClass = FindWindowW(classOrTitle.c_str(), nullptr)) return byClass;
    return FindWindowW(nullptr, classOrTitle.c_str());
}

std::wstring WindowTextOf(HWND window) {
    // WM_GETTEXT crosses processes; a timeout keeps a hung window from
    // hanging the script.
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        5000, &got);
    text.resize(got < length ? got : length);
    return text;
}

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
        return window ? ProbeOk : ProbeNo;
    }
    if (args.empty()) return -1;
    if (name == L"window-exists" || name == L"window-visible") {
        HWND window = FindTopWindow(args[0]);
        if (!window || (name == L"window-visible" && !IsWindowVisible(window))) return ProbeNo;
        PrintLine(HexHandle(window));
        return ProbeOk;
    }
    long value = 0;
    if (args.size() < 2 || !ParseInt(args[1], value)) return -1;
    if (name == L"wait-window") {
        HWND window = nullptr;
        if (!WaitFor(value, [&] { return (window = FindTopWindow(args[0])) != nullptr && IsWindowVisible(window); }))
            return ProbeNo;
        PrintLine(HexHandle(window));
        return ProbeOk;
    }
    if (name == L"wait-gone") return WaitFor(value, [&] { return FindTopWindow(args[0]) == nullptr; }) ? ProbeOk : ProbeNo;
    if (name == L"send-command") {
        HWND window = FindTopWindow(args[0]);
        if (!window) return ProbeNo;
        return PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(value), 0) ? ProbeOk : ProbeNo;
    }
    return -1;
}
