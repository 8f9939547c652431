/*
 * Drives a modal property sheet from a second thread and reports what it shows. RunSheetBy opens
 * the sheet on the calling thread, where it blocks, while the script works on it through a
 * SheetDriver. WaitForSheet has to succeed first, because it stores the handle that the page,
 * control and button methods address. Reads and settings are sent and block until the sheet's
 * thread answers; OK and Cancel are posted and then polled for, since they may open a box or close
 * the sheet.
 */
#include "sheet_test_support.h"

#include <commctrl.h>
#include <prsht.h>

#include <thread>

#include <gtest/gtest.h>

#include "settings/settings_sheet_win32.h"

namespace sheettest {

namespace {

constexpr DWORD kWaitMs = 15000;

// Carries the search into the enumeration callback and the result back. The caption is borrowed
// from the caller, which is enough because the enumeration ends before FindThreadWindow returns.
struct FindWindowOf {
    const wchar_t* className;
    const std::wstring* caption;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
    auto* find = reinterpret_cast<FindWindowOf*>(param);
    wchar_t cls[32] = {};
    GetClassNameW(window, cls, 32);
    if (lstrcmpW(cls, find->className) != 0) return TRUE;
    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    // At most 63 characters are read, so a window with a longer caption cannot match its full
    // text.
    if (*find->caption != caption) return TRUE;
    find->found = window;
    // FALSE ends the enumeration, so the first match wins.
    return FALSE;
}

BOOL CALLBACK CollectText(HWND child, LPARAM param) {
    wchar_t cls[32] = {};
    GetClassNameW(child, cls, 32);
    if (lstrcmpiW(cls, L"Static") != 0) return TRUE;
    wchar_t text[512] = {};
    GetWindowTextW(child, text, 512);
    // Empty statics, such as one that holds an icon, are left out, so texts holds only real
    // wording.
    if (text[0]) reinterpret_cast<shelltest::SeenBox*>(param)->texts.push_back(text);
    return TRUE;
}

// Tests the condition before the clock, so a condition that already holds costs no sleep. The
// unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 it gives 32
// ms.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = kWaitMs) {
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(10);
    }
    return true;
}

}  // namespace

HWND FindThreadWindow(DWORD thread, const wchar_t* className, const std::wstring& caption) {
    FindWindowOf find{className, &caption, nullptr};
    EnumThreadWindows(thread, MatchWindow, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

bool SheetDriver::WaitForSheet(DWORD timeoutMs) {
    return WaitFor(
        [&] {
            sheet_ = FindThreadWindow(thread_, L"#32770", L"設定");
            return sheet_ && IsWindowVisible(sheet_);
        },
        timeoutMs);
}

HWND SheetDriver::Page(int index) const {
    return reinterpret_cast<HWND>(SendMessageW(sheet_, PSM_INDEXTOHWND, static_cast<WPARAM>(index), 0));
}

// The sheet reports its current page as a window, so a second message turns that window into an
// index.
int SheetDriver::CurrentPage() const {
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0));
    return static_cast<int>(SendMessageW(sheet_, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(page), 0));
}

void SheetDriver::SelectPage(int index) const { SendMessageW(sheet_, PSM_SETCURSEL, static_cast<WPARAM>(index), 0); }

// If the page does not exist yet, the control is null too, and a message to it yields 0; Checked
// then reads false.
HWND SheetDriver::Control(int page, int id) const { return GetDlgItem(Page(page), id); }

KeyCombo SheetDriver::Key(int page, int id) const {
    // The hot key control packs the virtual key in the low byte and the modifiers in the high
    // byte, so Ctrl+A arrives as 0x0241.
    return KeyComboFromValue(static_cast<uint16_t>(SendMessageW(Control(page, id), HKM_GETHOTKEY, 0, 0)));
}

void SheetDriver::SetKey(int page, int id, KeyCombo key) const {
    SendMessageW(Control(page, id), HKM_SETHOTKEY, KeyComboValue(key), 0);
}

void SheetDriver::Tick(int page, int id, bool on) const {
    HWND box = Control(page, id);
    // BM_SETCHECK notifies nobody, so the click is reported by hand, and only afterwards, so that
    // the page reads the new state.
    SendMessageW(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(Page(page), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(box));
}

void SheetDriver::ChooseRadio(int page, int first, int last, int id) const {
    for (int each = first; each <= last; ++each)
        SendMessageW(Control(page, each), BM_SETCHECK, each == id ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(Page(page), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Control(page, id)));
}

bool SheetDriver::Checked(int page, int id) const {
    return SendMessageW(Control(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool SheetDriver::Enabled(int page, int id) const { return IsWindowEnabled(Control(page, id)) != FALSE; }

void SheetDriver::SetText(int page, int id, const std::wstring& text) const {
    SendMessageW(Control(page, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring SheetDriver::Text(int page, int id) const {
    wchar_t text[1024] = {};
    SendMessageW(Control(page, id), WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
    return text;
}

HWND SheetDriver::Focus() const {
    // GetFocus would answer for the calling thread only, hence the query by thread id. If it
    // fails, the zeroed structure gives null.
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(thread_, &info);
    return info.hwndFocus;
}

bool SheetDriver::FocusIn(HWND control) const {
    HWND focus = Focus();
    return control && focus && (focus == control || IsChild(control, focus));
}

shelltest::SeenBox SheetDriver::PressOkRefused() const {
    shelltest::SeenBox seen;
    // Posted, because a sent press would not return while the message box is open, and this thread
    // is the one that closes it.
    PostMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_OK, 0);
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = FindThreadWindow(thread_, L"#32770", L"Yomix")) != nullptr; })) return seen;
    seen.seen = true;
    seen.caption = L"Yomix";
    EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&seen));
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    WaitFor([&] { return !IsWindow(box); });
    // The box can vanish before the code that showed it has finished, so one more round trip
    // follows.
    Sync();
    return seen;
}

bool SheetDriver::PressAndWaitClosed(int button) const {
    PostMessageW(sheet_, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
    return WaitFor([&] { return !IsWindow(sheet_); });
}

bool SheetDriver::PressOk() const { return PressAndWaitClosed(PSBTN_OK); }
bool SheetDriver::PressCancel() const { return PressAndWaitClosed(PSBTN_CANCEL); }

bool SheetDriver::WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) const {
    return WaitFor(done, timeoutMs);
}

void SheetDriver::Sync() const {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(sheet_, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &ignored);
}

int RunSheet(HWND owner, const std::function<void(SheetDriver&)>& script) {
    return RunSheetBy([owner] { return ShowSettingsSheet(owner); }, script);
}

int RunSheetBy(const std::function<int()>& open, const std::function<void(SheetDriver&)>& script) {
    // Taken before the driver starts; inside the lambda it would be the driver's own id.
    DWORD thread = GetCurrentThreadId();
    std::thread driver([&] {
        SheetDriver d(thread);
        if (!d.WaitForSheet()) {
            ADD_FAILURE() << "the settings sheet did not open";
            return;
        }
        script(d);
        if (d.IsOpen()) {
            ADD_FAILURE() << "the sheet was still open after the script";
            // Without this, open() would not return and the join below would never be reached.
            d.PressCancel();
        }
    });
    int result = open();
    driver.join();
    return result;
}

}  // namespace sheettest
