// Windows side of the code-page seam: the system's own tables for code page
// 932, asked explicitly so that the system's ANSI code page plays no part.
#include "text/codepage_seam.h"

#include <windows.h>

#include <climits>

bool SystemSjisToUtf16(std::string_view sjis, std::u16string& out) {
    out.clear();
    if (sjis.empty()) return true;
    if (sjis.size() > INT_MAX) return false;
    int srcLen = static_cast<int>(sjis.size());
    int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, sjis.data(), srcLen, nullptr, 0);
    if (n <= 0) return false;
    out.resize(static_cast<size_t>(n));
    return MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, sjis.data(), srcLen, reinterpret_cast<wchar_t*>(out.data()), n) == n;
}

bool SystemUtf16ToSjis(std::u16string_view wide, std::string& out) {
    out.clear();
    if (wide.empty()) return true;
    if (wide.size() > INT_MAX / 2) return false;
    const wchar_t* src = reinterpret_cast<const wchar_t*>(wide.data());
    int srcLen = static_cast<int>(wide.size());
    // No best fit: é must not quietly become 'e'.
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, src, srcLen, nullptr, 0, nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return false;
    out.resize(static_cast<size_t>(n));
    return WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, src, srcLen, out.data(), n, nullptr, &usedDefault) == n &&
           !usedDefault;
}
