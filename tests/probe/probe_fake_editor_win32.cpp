// fake-editor: a window that stands in for an editor whose copy key puts a
// megabyte of garbage on the clipboard, so that the program reads garbage as
// the selection. It answers Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z and reports each
// on its own line.
// busy-editor: a plain editor (an edit control, which copies, cuts and pastes
// by itself) whose message loop is busy for a while before each key message.
// model-editor: the same editor behaving as some real editors do (see
// ModelMode), and clip-history: a clipboard history tool that reads every
// clipboard update.
#include <string>
#include <thread>
#include <vector>

#include "probe_win32.h"

namespace {

// The garbage kind of fake-editor, and the edit control of any editor.
std::wstring g_garbageKind;
HWND g_edit = nullptr;

ATOM RegisterProbeClass(const wchar_t* name, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    return RegisterClassExW(&wc);
}

bool CtrlAlone() {
    return (GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000);
}

void PutGarbage(HWND owner) {
    std::string bytes = GarbageBytes(g_garbageKind);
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

// How a model editor departs from the plain one, each for ms milliseconds.
enum class ModelMode {
    PasteLater,   // takes Ctrl+V and reads the clipboard ms later, at another thread's word
    CopyLater,    // takes Ctrl+C or Ctrl+X and copies ms later, at another thread's word
    ReadUpdates,  // reads every clipboard update, busy ms on each, clipboard open
    LatePaste,    // busy ms before a Ctrl+V key message
    Busy,         // busy ms before every key message
    Hold,         // copies and pastes by hand, keeping the clipboard open ms longer
};

bool ParseModelMode(const std::wstring& name, ModelMode& mode) {
    static const struct {
        const wchar_t* name;
        ModelMode mode;
    } modes[] = {{L"paste-later", ModelMode::PasteLater}, {L"copy-later", ModelMode::CopyLater},
                 {L"read-updates", ModelMode::ReadUpdates}, {L"late-paste", ModelMode::LatePaste},
                 {L"busy", ModelMode::Busy}, {L"hold", ModelMode::Hold}};
    for (const auto& m : modes)
        if (name == m.name) {
            mode = m.mode;
            return true;
        }
    return false;
}

struct ModelEditor {
    ModelMode mode;
    DWORD ms;
    HWND window = nullptr;
    HWND edit = nullptr;
    std::vector<std::thread> later;
};
ModelEditor* g_model = nullptr;

void CopyByHand(ModelEditor& model, bool cut) {
    DWORD start = 0, end = 0;
    SendMessageW(model.edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    std::wstring text = WindowTextOf(model.edit);
    std::wstring selected = end > start && end <= text.size() ? text.substr(start, end - start) : std::wstring();
    if (!OpenClipboard(model.window)) return;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (selected.size() + 1) * sizeof(wchar_t));
    if (block) {
        memcpy(GlobalLock(block), selected.c_str(), (selected.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(block);
        if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
    }
    Sleep(model.ms);
    CloseClipboard();
    if (cut) SendMessageW(model.edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
}

void PasteByHand(ModelEditor& model) {
    if (!OpenClipboard(model.window)) return;
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text.assign(p, wcsnlen(p, GlobalSize(data) / sizeof(wchar_t)));
            GlobalUnlock(data);
        }
    }
    Sleep(model.ms);
    CloseClipboard();
    SendMessageW(model.edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

// Keys are looked at in the loop, before the edit control sees them; true
// when the model took the key.
bool ModelKey(ModelEditor& model, const MSG& msg) {
    if (model.mode == ModelMode::Busy && msg.message == WM_SYSKEYDOWN) Sleep(model.ms);
    if (msg.message != WM_KEYDOWN) return false;
    if (model.mode == ModelMode::Busy || (model.mode == ModelMode::LatePaste && msg.wParam == 'V' && CtrlAlone()))
        Sleep(model.ms);
    if (!CtrlAlone()) return false;
    UINT command = msg.wParam == 'C' ? WM_COPY : msg.wParam == 'X' ? WM_CUT : msg.wParam == 'V' ? WM_PASTE : 0;
    if (!command) return false;
    if (model.mode == ModelMode::Hold) {
        if (command == WM_PASTE)
            PasteByHand(model);
        else
            CopyByHand(model, command == WM_CUT);
        return true;
    }
    const bool late = (model.mode == ModelMode::PasteLater && command == WM_PASTE) ||
                      (model.mode == ModelMode::CopyLater && command != WM_PASTE);
    if (!late) return false;
    HWND edit = model.edit;
    DWORD ms = model.ms;
    model.later.emplace_back([edit, ms, command] {
        Sleep(ms);
        PostMessageW(edit, command, 0, 0);
    });
    return true;
}

LRESULT CALLBACK EditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE && g_edit) MoveWindow(g_edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    if (message == WM_CLIPBOARDUPDATE && g_model && g_model->mode == ModelMode::ReadUpdates) {
        // An editor with a clipboard history of its own.
        if (OpenClipboard(window)) {
            GetClipboardData(CF_UNICODETEXT);
            Sleep(g_model->ms);
            CloseClipboard();
        }
        return 0;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Opens an editor window with an edit control filling it, in front, and runs
// its loop for the seconds, handing each message to takeKey first (true:
// taken); prints "ready HWND" once it takes keys.
template <typename TakeKey>
int RunEditorWindow(const std::wstring& title, long seconds, HWND& window, TakeKey takeKey) {
    static const ATOM atom = RegisterProbeClass(L"YomixProbeEditor", EditorProc);
    if (!atom) return ProbeNo;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    window = CreateWindowExW(0, L"YomixProbeEditor", title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 200,
                             nullptr, nullptr, instance, nullptr);
    if (!window) return ProbeNo;
    g_edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 400, 200, window, nullptr,
                             instance, nullptr);
    SetForegroundWindow(window);
    SetFocus(g_edit);
    SetTimer(window, 1, static_cast<UINT>(seconds * 1000), nullptr);
    PrintLine(L"ready " + HexHandle(window));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == window) break;
        if (takeKey(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return ProbeOk;
}

int ModelEditorCommand(ModelMode mode, const std::wstring& title, long ms, long seconds) {
    if (ms < 0) return ProbeUsage;
    ModelEditor model;
    model.mode = mode;
    model.ms = static_cast<DWORD>(ms);
    g_model = &model;
    int result = RunEditorWindow(title, seconds, model.window, [&model](const MSG& msg) {
        if (!model.edit) {
            model.edit = g_edit;
            if (model.mode == ModelMode::ReadUpdates) AddClipboardFormatListener(model.window);
        }
        return ModelKey(model, msg);
    });
    for (std::thread& t : model.later) t.join();
    if (model.window) DestroyWindow(model.window);
    g_model = nullptr;
    return result;
}

const wchar_t* const kHistoryMarkNames[] = {L"ExcludeClipboardContentFromMonitorProcessing",
                                            L"CanIncludeInClipboardHistory"};

bool MarkedForHistory() {
    for (const wchar_t* name : kHistoryMarkNames)
        if (IsClipboardFormatAvailable(RegisterClipboardFormatW(name))) return true;
    return false;
}

struct HistoryTool {
    DWORD holdMs;
    bool honoursMarks;
    DWORD delayMs;  // before it looks at an update
};
HistoryTool g_history{};

// A clipboard history tool: on every update it opens the clipboard, records
// the text (unless the content asks not to be, and it honours that) and
// keeps the clipboard open for a while, as a tool busy saving it does.
LRESULT CALLBACK HistoryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CLIPBOARDUPDATE) return DefWindowProcW(window, message, wParam, lParam);
    if (g_history.delayMs) Sleep(g_history.delayMs);
    bool opened = false;
    for (int i = 0; i < 50 && !(opened = OpenClipboard(window)); ++i) Sleep(2);
    if (!opened) {
        PrintLine(L"busy");
        return 0;
    }
    std::wstring entry;
    const bool marked = MarkedForHistory();
    bool text = false;
    if (!marked || !g_history.honoursMarks) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
                entry.assign(p, wcsnlen(p, GlobalSize(data) / sizeof(wchar_t)));
                text = true;
                GlobalUnlock(data);
            }
        }
    }
    Sleep(g_history.holdMs);
    CloseClipboard();
    if (marked && g_history.honoursMarks)
        PrintLine(L"skipped");
    else if (text)
        PrintLine(L"entry " + entry);
    else
        PrintLine(L"no-text");
    return 0;
}

int HistoryCommand(const Args& args) {
    long hold = 0, seconds = 0;
    if (args.size() < 2 || !ParseInt(args[0], hold) || hold < 0 || !ParseInt(args[1], seconds)) return ProbeUsage;
    long delay = 0;
    if (args.size() > 3 && (!ParseInt(args[3], delay) || delay < 0)) return ProbeUsage;
    g_history = {static_cast<DWORD>(hold), !(args.size() > 2 && args[2] == L"ignore-marks"), static_cast<DWORD>(delay)};
    RegisterProbeClass(L"YomixProbeClipboardHistory", HistoryProc);
    HWND window = CreateWindowExW(0, L"YomixProbeClipboardHistory", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window || !AddClipboardFormatListener(window)) return ProbeNo;
    SetTimer(window, 1, static_cast<UINT>(seconds * 1000), nullptr);
    PrintLine(L"ready " + HexHandle(window));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == window) break;
        DispatchMessageW(&msg);
    }
    RemoveClipboardFormatListener(window);
    DestroyWindow(window);
    return ProbeOk;
}

}  // namespace

int FakeEditorCommand(const std::wstring& name, const Args& args) {
    if (name == L"clip-history") return HistoryCommand(args);
    long ms = 0, seconds = 0;
    ModelMode mode = ModelMode::Busy;
    if (name == L"model-editor") {
        if (args.size() < 4 || !ParseModelMode(args[1], mode) || !ParseInt(args[2], ms) || !ParseInt(args[3], seconds))
            return ProbeUsage;
        return ModelEditorCommand(mode, args[0], ms, seconds);
    }
    if (name != L"fake-editor" && name != L"busy-editor") return -1;
    if (args.size() < 3 || !ParseInt(args[2], seconds)) return ProbeUsage;
    if (name == L"busy-editor") return ParseInt(args[1], ms) ? ModelEditorCommand(ModelMode::Busy, args[0], ms, seconds) : ProbeUsage;
    g_garbageKind = args[1];
    HWND window = nullptr;
    int result = RunEditorWindow(args[0], seconds, window, HandleKey);
    if (window) DestroyWindow(window);
    return result;
}
