// yomix_probe: a helper for the end-to-end scripts. It reads and drives the
// windows of other processes (the editor, the program's dialogs, the
// clipboard) and prints what it finds as UTF-8, one fact per line.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

// Exit codes: 0 done / condition true, 1 condition false or not found, 2 usage.
enum : int { ProbeOk = 0, ProbeNo = 1, ProbeUsage = 2 };

using Args = std::vector<std::wstring>;

void PrintLine(std::wstring_view text);
void PrintError(std::wstring_view text);
std::wstring HexHandle(HWND window);
// A window given as hex handle ("0x1234"); null when the text is no handle.
HWND ParseHandle(const std::wstring& text);
bool ParseInt(const std::wstring& text, long& value);
// Milliseconds since the Unix epoch, the clock the scripts measure with.
long long EpochMilliseconds();

// The editor: Wine's notepad and its edit control.
std::vector<HWND> NotepadWindows();
// The notepad named by args[index] (a hex handle) or else the first one.
HWND PickNotepad(const Args& args, size_t index);
HWND NotepadEdit(HWND notepad);
std::wstring WindowTextOf(HWND window);

// "X Y": the middle of the window in screen coordinates, which under Wine
// are those of the X display.
std::wstring WindowCentre(HWND window);

// Top-level window by class name, or else by exact title.
HWND FindTopWindow(const std::wstring& classOrTitle);

// A megabyte of bytes that are no valid Shift-JIS: "key" (a first line of
// 18 letters and many 字, then a tab), "lead" (lead bytes without trail
// bytes), anything else random; never a NUL, never a line break first.
std::string GarbageBytes(const std::wstring& kind);

int NotepadCommand(const std::wstring& name, const Args& args);
int ClipboardCommand(const std::wstring& name, const Args& args);
int DialogCommand(const std::wstring& name, const Args& args);
int WindowCommand(const std::wstring& name, const Args& args);
int FakeEditorCommand(const std::wstring& name, const Args& args);
int ListCommand(const std::wstring& name, const Args& args);
int HoldFileCommand(const std::wstring& name, const Args& args);
int MeasureCommand(const std::wstring& name, const Args& args);
