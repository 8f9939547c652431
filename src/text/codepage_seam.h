// The platform half of the code-page conversions (codepage_posix.cpp on the
// host, codepage_win32.cpp on Windows): whole texts through the system's own
// tables for code page 932. Each returns true only when every character has
// an exact counterpart, and out then holds the whole text; after false, out
// is unspecified and codepage.cpp goes on character by character.
#pragma once

#include <string>
#include <string_view>

bool SystemSjisToUtf16(std::string_view sjis, std::u16string& out);
bool SystemUtf16ToSjis(std::u16string_view wide, std::string& out);
