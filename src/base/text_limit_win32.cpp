// The limiter on real controls. The program's controls are Unicode windows,
// and a Unicode edit or combo box counts its caret positions in UTF-16 units,
// both those it reports and those it accepts. The text is therefore read as
// UTF-16, measured and cut in its Shift-JIS bytes, and the caret translated
// between units and bytes by converting the text before it. That answers for
// every such control what a probe window would find out (positions count
// characters, both ways), so no probe is made and nothing is remembered.
#include "base/text_limit_win32.h"

#include <string>

#include "base/text_limit.h"
#include "text/wintext_win32.h"

namespace {

// Set while the limiter runs on this thread: its own text replacement sends
// a change notification that would call it again.
thread_local bool t_limiting = false;

struct LimitingGuard {
    LimitingGuard() { t_limiting = true; }
    ~LimitingGuard() { t_limiting = false; }
    LimitingGuard(const LimitingGuard&) = delete;
    LimitingGuard& operator=(const LimitingGuard&) = delete;
};

bool IsComboBox(HWND control) {
    wchar_t name[32] = {};
    GetClassNameW(control, name, 32);
    return lstrcmpiW(name, L"ComboBox") == 0;
}

}  // namespace

void LimitText(HWND control, size_t maxBytes) {
    if (t_limiting || !control) return;
    LimitingGuard guard;

    std::wstring text = GetWindowTextWide(control);
    // A text of n units has at most 2n bytes; most calls end here.
    if (text.size() * 2 <= maxBytes) return;

    bool combo = IsComboBox(control);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(control, combo ? CB_GETEDITSEL : EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));

    std::u16string_view wide(reinterpret_cast<const char16_t*>(text.data()), text.size());
    size_t caret = start;
    std::u16string cut;
    if (!CutBeforeCaretWide(wide, caret, maxBytes, cut)) return;

    SetWindowTextW(control, reinterpret_cast<const wchar_t*>(cut.c_str()));
    if (combo)
        SendMessageW(control, CB_SETEDITSEL, 0, MAKELPARAM(caret, caret));
    else
        SendMessageW(control, EM_SETSEL, caret, caret);
}
