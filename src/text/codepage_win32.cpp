// Windows side of the code-page seam: the system's own tables for code page
// 932, asked explicitly so that the system's ANSI code page plays no part.
#include "text/codepage.h"

#include <windows.h>

bool SjisToUtf16(std::string_view sjis, std::u16string& out) {
    out.clear();
    if (sjis.empty()) return true;
    int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, sjis.data(), static_cast<int>(sjis.size()), nullptr, 0);
    bool ok = n > 0;
    DWORD flags = ok ? MB_ERR_INVALID_CHARS : 0;
    if (!ok) n = MultiByteToWideChar(932, 0, sjis.data(), static_cast<int>(sjis.size()), nullptr, 0);
    if (n <= 0) return false;
    out.resize(static_cast<size_t>(n));
    MultiByteToWideChar(932, flags, sjis.data(), static_cast<int>(sjis.size()), reinterpret_cast<wchar_t*>(out.data()), n);
    return ok;
}

bool Utf16ToSjis(std::u16string_view wide, std::string& out) {
    out.clear();
    if (wide.empty()) return true;
    const wchar_t* src = reinterpret_cast<const wchar_t*>(wide.data());
    int srcLen = static_cast<int>(wide.size());
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, src, srcLen, nullptr, 0, "?", &usedDefault);
    if (n <= 0) return false;
    out.resize(static_cast<size_t>(n));
    WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, src, srcLen, out.data(), n, "?", &usedDefault);
    return !usedDefault;
}
