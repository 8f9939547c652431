// Conversions between the program's code page 932 text and Unicode. The
// Shift-JIS side goes through a platform seam (codepage_posix / codepage_win32)
// so that the result never depends on the system's own code page.
#pragma once

#include <string>
#include <string_view>

// Each returns false when some input could not be converted; the output then
// still holds everything else, with U+FFFD (towards Unicode) or '?' (towards
// Shift-JIS) in place of what failed.
bool SjisToUtf16(std::string_view sjis, std::u16string& out);
bool Utf16ToSjis(std::u16string_view wide, std::string& out);

bool Utf8ToUtf16(std::string_view utf8, std::u16string& out);
bool Utf16ToUtf8(std::u16string_view wide, std::string& out);

bool SjisToUtf8(std::string_view sjis, std::string& out);
bool Utf8ToSjis(std::string_view utf8, std::string& out);
