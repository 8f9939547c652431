#include "probe_win32.h"

namespace {

BOOL CALLBACK CollectNotepad(HWND window, LPARAM list) {
    wchar_t cls[64] = L"";
    GetClassNameW(window, cls, 64);
    if (lstrcmpW(cls, L"Notepad") == 0) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> NotepadWindows() {
    std::vector<HWND> found;
    EnumWindows(CollectNotepad, reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND PickNotepad(const Args& args, size_t index) {
    if (index < args.size()) return ParseHandle(args[index]);
    std::vector<HWND> all = NotepadWindows();
    return all.empty() ? nullptr : all.front();
}

// The text control of notepad (or of any window holding an edit control,
// Wordpad's rich edit control among them).
HWND NotepadEdit(HWND notepad) {
    if (!notepad) return nullptr;
    for (const wchar_t* cls : {L"Edit", L"RichEdit20W", L"RICHEDIT50W"})
        if (HWND edit = FindWindowExW(notepad, nullptr, cls, nullptr)) return edit;
    return nullptr;
}

int NotepadCommand(const std::wstring& name, const Args& args) {
    if (name == L"notepads") {
        std::vector<HWND> all = NotepadWindows();
        for (HWND window : all) PrintLine(HexHandle(window));
        return all.empty() ? ProbeNo : ProbeOk;
    }
    size_t handleAt = 0;
    if (name == L"settext") handleAt = 1;
    else if (name == L"select" || name == L"wait-text") handleAt = 2;
    else if (name != L"text" && name != L"focus") return -1;
    if (args.size() < handleAt) return ProbeUsage;

    HWND notepad = PickNotepad(args, handleAt);
    HWND edit = NotepadEdit(notepad);
    if (!edit) {
        PrintError(L"no notepad window");
        return ProbeNo;
    }
    if (name == L"text") {
        PrintLine(WindowTextOf(edit));
        return ProbeOk;
    }
    if (name == L"settext") {
        return SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(args[0].c_str())) ? ProbeOk : ProbeNo;
    }
    if (name == L"focus") {
        // Sharing the notepad's input state lets the probe set its focus.
        DWORD self = GetCurrentThreadId();
        DWORD other = GetWindowThreadProcessId(notepad, nullptr);
        AttachThreadInput(self, other, TRUE);
        SetForegroundWindow(notepad);
        SetActiveWindow(notepad);
        SetFocus(edit);
        AttachThreadInput(self, other, FALSE);
        PrintLine(WindowCentre(notepad));
        return GetForegroundWindow() == notepad ? ProbeOk : ProbeNo;
    }
    long first = 0, second = 0;
    if (!ParseInt(args[1], second)) return ProbeUsage;
    if (name == L"select") {
        if (!ParseInt(args[0], first)) return ProbeUsage;
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(first), static_cast<LPARAM>(second));
        return ProbeOk;
    }
    // wait-text: the moment the text first holds args[0], in epoch ms. The
    // first line tells the script that polling has begun.
    PrintLine(L"waiting");
    ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(second) * 1000;
    std::wstring text;
    for (;;) {
        text = WindowTextOf(edit);
        if (text.find(args[0]) != std::wstring::npos) {
            PrintLine(std::to_wstring(EpochMilliseconds()));
            return ProbeOk;
        }
        if (GetTickCount64() >= deadline) break;
        Sleep(2);
    }
    PrintError(L"text is: " + text);
    return ProbeNo;
}
