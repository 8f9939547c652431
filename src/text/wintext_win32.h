// The one place where the program's Shift-JIS text crosses into Windows.
// Every conversion names code page 932 explicitly and every call is a wide
// (...W) function, so the program behaves the same whatever the system's own
// code page is.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

// Shift-JIS to UTF-16. Bytes that are not valid Shift-JIS become U+FFFD.
std::wstring ToWide(std::string_view sjis);
// UTF-16 to Shift-JIS. Characters that code page 932 lacks become '?'.
std::string ToSjis(std::wstring_view wide);
// As ToSjis, but tells whether every character had a Shift-JIS form; out
// holds the converted text either way.
bool ToSjisExact(std::wstring_view wide, std::string& out);

std::wstring GetWindowTextWide(HWND window);
std::string GetWindowTextSjis(HWND window);
bool SetWindowTextSjis(HWND window, std::string_view text);

// The control's text cut to at most maxBytes Shift-JIS bytes, never inside a
// double-byte character.
std::string GetDlgItemTextSjis(HWND dialog, int id, size_t maxBytes);
bool SetDlgItemTextSjis(HWND dialog, int id, std::string_view text);

int MessageBoxSjis(HWND owner, std::string_view text, std::string_view caption, UINT type);
