// fake-editor: a window that stands in for an editor whose copy key puts a
// megabyte of garbage on the clipboard, so that the program reads garbage as
// the selection. It answers Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z and reports each
// on its own line.
// busy-editor: a plain editor (an edit control, which copies, cuts and pastes
// by itself) whose message loop is busy for a while before each key message.
#include <string>

#include "probe_win32.h"

namespace {

const wchar_t kClass[] = L"YomixProbeFakeEditor";

struct FakeEditorState {
    std::wstring kind;
    HWND edit = nullptr;
};
FakeEditorState g_state;

bool CtrlAlone() {
    return (GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000);
}

void PutGarbage(HWND owner) {
    std::string bytes = GarbageBytes(g_state.kind);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    if (!block) return;
    memcpy(GlobalLock(block), bytes.c_str(), bytes.size() + 1);
    GlobalUnlock(block);
    if (OpenClipboard(owner)) {
        EmptyClipboard();
        if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
        CloseClipboard();
    } else {
        GlobalFree(block);
    }
}

std::wstring ClipboardText(HWND owner) {
    std::wstring text;
    if (!OpenClipboard(owner)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text.assign(p, wcsnlen(p, GlobalSize(data) / sizeof(wchar_t)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Keys are looked at in the loop, before any control sees them.
bool HandleKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || !CtrlAlone()) return false;
    HWND top = GetAncestor(msg.hwnd, GA_ROOT);
    switch (msg.wParam) {
    case 'C':
    case 'X':
        PutGarbage(top);
        PrintLine(msg.wParam == 'C' ? L"copy" : L"cut");
        return true;
    case 'V':
        PrintLine(L"paste " + ClipboardText(top));
        return true;
    case 'Z':
        PrintLine(L"undo");
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK FakeEditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE && g_state.edit) MoveWindow(g_state.edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int FakeEditorCommand(const std::wstring& name, const Args& args) {
    if (name != L"fake-editor" && name != L"busy-editor") return -1;
    const bool busy = name == L"busy-editor";
    long seconds = 0, delay = 0;
    if (args.size() < 3 || !ParseInt(args[2], seconds)) return ProbeUsage;
    if (busy && (!ParseInt(args[1], delay) || delay < 0)) return ProbeUsage;
    g_state.kind = args[1];
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FakeEditorProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = busy ? L"YomixProbeBusyEditor" : kClass;
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, args[0].c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 200,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    if (!window) return ProbeNo;
    g_state.edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 400, 200, window,
                                   nullptr, wc.hInstance, nullptr);
    SetForegroundWindow(window);
    SetFocus(g_state.edit);
    SetTimer(window, 1, static_cast<UINT>(seconds * 1000), nullptr);
    PrintLine(L"ready " + HexHandle(window));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == window) break;
        if (busy && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)) Sleep(static_cast<DWORD>(delay));
        if (!busy && HandleKey(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DestroyWindow(window);
    return ProbeOk;
}
