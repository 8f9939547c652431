// Starting with Windows: the value "Yomix" under the user's Run key, which
// Windows starts at log-on. It is the user's choice from the tray menu.
#pragma once

#include <windows.h>

#include <string>

// The Run key below HKEY_CURRENT_USER and the value's name.
inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kRunValue[] = L"Yomix";

// The command that starts this copy: the full path of the running program in
// quotes.
std::wstring AutostartCommand();

// True when the value starts this copy. A value that names another copy (or
// anything else) counts as off.
bool StartsWithWindows();

// Writes the value for this copy, replacing whatever it held, or removes it.
// False when the registry refused.
bool SetStartWithWindows(bool on);

// The tray menu's command: turns the setting over as the menu shows it; tells
// the user, over owner, when the registry refused.
void ToggleStartWithWindows(HWND owner);
