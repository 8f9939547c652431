/*
 * Converts between the program's Shift-JIS strings and the UTF-16 that the Windows calls take.
 * ToWide and ToSjisExact do the conversions through the codepage functions; the window, dialog and
 * message box helpers are thin layers over them. Reading goes from window to wide text to
 * Shift-JIS, and any cut to a byte limit comes last, since the limit counts Shift-JIS bytes.
 */
#include "text/wintext_win32.h"

#include "text/codepage.h"
#include "text/sjis.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

std::wstring ToWide(std::string_view sjis) {
    std::u16string u;
    SjisToUtf16(sjis, u);
    return std::wstring(reinterpret_cast<const wchar_t*>(u.data()), u.size());
}

bool ToSjisExact(std::wstring_view wide, std::string& out) {
    std::u16string_view u(reinterpret_cast<const char16_t*>(wide.data()), wide.size());
    return Utf16ToSjis(u, out);
}

std::string ToSjis(std::wstring_view wide) {
    std::string out;
    // The verdict is dropped on purpose: out is filled even when some characters had no Shift-JIS
    // form.
    ToSjisExact(wide, out);
    return out;
}

std::wstring GetWindowTextWide(HWND window) {
    int length = GetWindowTextLengthW(window);
    if (length <= 0) return {};
    // The length may grow between the two calls; a spare unit shows whether
    // the text still fits, otherwise ask again with the new length.
    std::wstring text(static_cast<size_t>(length) + 2, L'\0');
    for (;;) {
        int got = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
        if (got < 0) got = 0;
        // A full buffer may mean cut text. For length 5 the buffer has 7 units: 5 copied units are
        // accepted, but 6 give 7, which is not less than 7, so it doubles to 14.
        if (static_cast<size_t>(got) + 1 < text.size()) {
            text.resize(static_cast<size_t>(got));
            return text;
        }
        text.assign(text.size() * 2, L'\0');
    }
}

std::string GetWindowTextSjis(HWND window) { return ToSjis(GetWindowTextWide(window)); }

bool SetWindowTextSjis(HWND window, std::string_view text) {
    return SetWindowTextW(window, ToWide(text).c_str()) != FALSE;
}

std::string GetDlgItemTextSjis(HWND dialog, int id, size_t maxBytes) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return {};
    std::string text = GetWindowTextSjis(control);
    text.resize(SjisCutLength(text, maxBytes));
    return text;
}

bool SetDlgItemTextSjis(HWND dialog, int id, std::string_view text) {
    return SetDlgItemTextW(dialog, id, ToWide(text).c_str()) != FALSE;
}

int MessageBoxSjis(HWND owner, std::string_view text, std::string_view caption, UINT type) {
    return MessageBoxW(owner, ToWide(text).c_str(), ToWide(caption).c_str(), type);
}
