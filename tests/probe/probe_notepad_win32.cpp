/*
 * Finds Notepad or WordPad windows of other processes and reads or drives their text control.
 * NotepadCommand first settles how many arguments the command needs and where an optional window
 * handle stands, then looks up the window and its edit control once for the commands that work on
 * text. The two listing commands return before that step.
 */
#include "probe_win32.h"

namespace {

struct ClassSearch {
    const wchar_t* cls;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectByClass(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<ClassSearch*>(param);
    wchar_t cls[64] = L"";
    GetClassNameW(window, cls, 64);
    if (lstrcmpW(cls, search->cls) == 0) search->found.push_back(window);
    return TRUE;
}

// EnumWindows returns only after its last callback, so the local search outlives each use of its
// address.
std::vector<HWND> TopWindowsOfClass(const wchar_t* cls) {
    ClassSearch search{cls, {}};
    EnumWindows(CollectByClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

std::vector<HWND> NotepadWindows() { return TopWindowsOfClass(L"Notepad"); }

// An argument at index is taken as the handle even when it does not parse; the result is then
// null, with no fallback to the first window.
HWND PickNotepad(const Args& args, size_t index) {
    if (index < args.size()) return ParseHandle(args[index]);
    std::vector<HWND> all = NotepadWindows();
    return all.empty() ? nullptr : all.front();
}

// The text control of notepad (or of any window holding an edit control,
// Wordpad's rich edit control among them).
HWND NotepadEdit(HWND notepad) {
    // With a null parent FindWindowExW would search the top-level windows instead.
    if (!notepad) return nullptr;
    for (const wchar_t* cls : {L"Edit", L"RICHEDIT50W", L"RichEdit20W"})
        if (HWND edit = FindWindowExW(notepad, nullptr, cls, nullptr)) return edit;
    return nullptr;
}

int NotepadCommand(const std::wstring& name, const Args& args) {
    if (name == L"notepads" || name == L"wordpads") {
        std::vector<HWND> all = name == L"notepads" ? NotepadWindows() : TopWindowsOfClass(L"WORDPADTOP");
        for (HWND window : all) PrintLine(HexHandle(window));
        return all.empty() ? ProbeNo : ProbeOk;
    }
    // Index of the optional handle and also the number of arguments required before it: settext
    // TEXT 0x1234 has the text at 0 and the handle at 1.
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
        // Windows may refuse a change of foreground window, so the outcome is read back rather
        // than assumed.
        return GetForegroundWindow() == notepad ? ProbeOk : ProbeNo;
    }
    // Only select and wait-text get here, and both passed the check for two arguments, so args[0]
    // and args[1] exist.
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
        // Tested after the text has been read, so even a wait of 0 seconds looks once.
        if (GetTickCount64() >= deadline) break;
        Sleep(2);
    }
    PrintError(L"text is: " + text);
    return ProbeNo;
}
