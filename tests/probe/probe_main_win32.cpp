/*
 * Runs one probe command per process: wmain takes the command name from the first argument and
 * offers it, with the remaining arguments, to the command groups in turn until one takes it. That
 * group's result becomes the exit code. The helpers above wmain are shared with the groups: they
 * parse handles and numbers, format handles, read the clock, and send each output line through
 * Write, which turns UTF-16 into UTF-8. Both streams are set to binary before anything is printed,
 * so line ends stay as Write made them.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>

#include "probe_win32.h"
#include "text/codepage.h"

namespace {

// wchar_t holds UTF-16 units on Windows, so the text can be viewed as char16_t without a copy. The
// flush lets a script at the other end of a pipe see a line while the command still runs, as
// wait-text needs for its "waiting".
void Write(FILE* stream, std::wstring_view text) {
    std::string utf8;
    Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()), utf8);
    utf8 += '\n';
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

const wchar_t kUsage[] =
    L"usage: yomix_probe COMMAND [ARGS]\n"
    L"  notepads | wordpads | text [HWND] | settext TEXT [HWND] | select START END [HWND]\n"
    L"  focus [HWND]   makes notepad (or wordpad) the foreground window; prints its centre \"X Y\"\n"
    L"  wait-text TEXT SECONDS [HWND]   prints the epoch ms when the text first held TEXT\n"
    L"  clip-set-multi | clip-set-text TEXT | clip-text | clip-dump | clip-empty | clip-garbage KIND\n"
    L"  clip-set-dib MEGABYTES | clip-marks (how many marks for history tools the clipboard carries)\n"
    L"  window-exists CLASS|TITLE | window-visible CLASS|TITLE | window-title CLASS|TITLE\n"
    L"  wait-window CLASS|TITLE SECONDS   waits until it is visible\n"
    L"  wait-exists CLASS|TITLE SECONDS | wait-gone CLASS|TITLE SECONDS | windows TITLE\n"
    L"  keystate CLASS|TITLE|HWND   the modifiers the window's thread reads as pressed, or \"none\"\n"
    L"  hidden-at CLASS|TITLE|HWND SECONDS   prints the epoch ms when the window was hidden or gone\n"
    L"  send-command CLASS|TITLE ID | foreground | epoch-ms\n"
    L"  window-pid CLASS|TITLE | pid-alive PID | terminate CLASS|TITLE|HWND | centre CLASS|TITLE|HWND\n"
    L"  window-geometry CLASS|TITLE|HWND   the window's rectangle as WIDTHxHEIGHT+X+Y\n"
    L"  load-library NAME   loads a library by name with the default search order; prints its path\n"
    L"  fake-editor TITLE GARBAGE-KIND SECONDS   an editor whose copy key yields garbage\n"
    L"  busy-editor TITLE DELAY-MS SECONDS   an editor busy DELAY-MS before each key message\n"
    L"  model-editor TITLE MODE MS SECONDS   an editor that does MODE for MS: paste-later, copy-later,\n"
    L"      read-updates (busy on each clipboard update), late-paste, busy, hold (the clipboard open)\n"
    L"  clip-history HOLD-MS SECONDS [ignore-marks|honour-marks [DELAY-MS]]   a history tool reading\n"
    L"      every clipboard update DELAY-MS after it, holding the clipboard HOLD-MS; prints \"entry TEXT\",\n"
    L"      \"skipped\" (marked), \"no-text\" or \"busy\"\n"
    L"  dialog-info TITLE | dialog-text TITLE ID (also of a control on a page) | dialog-settext TITLE ID TEXT\n"
    L"  dialog-click TITLE ID\n"
    L"  dialog-command TITLE ID | dialog-page TITLE INDEX (shows that page of a property sheet)\n"
    L"  list-rows CLASS|TITLE|HWND [ID]   one line per row of the window's list, columns tab-separated\n"
    L"  list-columns CLASS|TITLE|HWND [ID]   the widths of the list's columns, tab-separated\n"
    L"  hold-file PATH SECONDS   holds the file open as an editor does (no delete sharing); prints \"held\"\n"
    L"  start-timed EXE ROWS SECONDS   starts the program; prints \"ms N\" once its list shows ROWS rows\n"
    L"  memory CLASS|TITLE|HWND   the window's process: working set, its peak and private bytes in KB\n";

}  // namespace

void PrintLine(std::wstring_view text) { Write(stdout, text); }
void PrintError(std::wstring_view text) { Write(stderr, text); }

// The longest result, 0x and 16 digits, is 18 characters and fits the buffer; ParseHandle reads
// this form back.
std::wstring HexHandle(HWND window) {
    wchar_t buffer[32];
    std::swprintf(buffer, 32, L"0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
    return buffer;
}

// Three characters are the least that leave a digit after the prefix. The rest must be hexadecimal
// to its end: 0x1234 gives that handle, while 0x12zz stops at the first z and gives null.
HWND ParseHandle(const std::wstring& text) {
    if (text.size() < 3 || text[0] != L'0' || (text[1] != L'x' && text[1] != L'X')) return nullptr;
    wchar_t* end = nullptr;
    unsigned long long value = std::wcstoull(text.c_str() + 2, &end, 16);
    if (!end || *end != L'\0') return nullptr;
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
}

// Base 0 lets the prefix choose the base: 10 is ten, 0x10 sixteen, 010 eight. The value is written
// even on failure, so 12x leaves 12 there and returns false.
bool ParseInt(const std::wstring& text, long& value) {
    wchar_t* end = nullptr;
    value = std::wcstol(text.c_str(), &end, 0);
    return !text.empty() && end && *end == L'\0';
}

long long EpochMilliseconds() {
    FILETIME ft;
    GetSystemTimePreciseAsFileTime(&ft);
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    // FILETIME counts steps of 100 ns from 1601. The constant is the count up to 1970 and 10000
    // steps make a millisecond, so 116444736000010000 comes out as 1.
    return static_cast<long long>((t.QuadPart - 116444736000000000ULL) / 10000ULL);
}

int wmain(int argc, wchar_t** argv) {
    // Plain LF line ends for the scripts that read the output.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (argc < 2) {
        PrintError(kUsage);
        return ProbeUsage;
    }
    std::wstring name = argv[1];
    Args args(argv + 2, argv + argc);
    int (*const groups[])(const std::wstring&, const Args&) = {NotepadCommand, ClipboardCommand, DialogCommand,
                                                               WindowCommand, FakeEditorCommand, ListCommand,
                                                               HoldFileCommand, MeasureCommand};
    for (auto group : groups) {
        // A result of -1 means the name is not one of the group's commands. Anything else ends the
        // search, so a group's ProbeUsage exits with 2 without reaching the usage text below.
        int result = group(name, args);
        if (result != -1) return result;
    }
    PrintError(kUsage);
    return ProbeUsage;
}
