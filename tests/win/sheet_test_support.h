// Helpers of the settings sheet's window tests: the sheet runs modally on
// the test's own thread, as on the program's main thread, while a second
// thread drives it by messages the way a user's clicks would reach it and
// reads the message boxes it shows.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "hook/key_combo.h"
#include "shell_test_support.h"

namespace sheettest {

class SheetDriver {
public:
    explicit SheetDriver(DWORD sheetThread) : thread_(sheetThread) {}

    // Waits for the sheet "設定" of the sheet's thread; false after the time-out.
    bool WaitForSheet(DWORD timeoutMs = 15000);
    HWND sheet() const { return sheet_; }
    bool IsOpen() const { return sheet_ && IsWindow(sheet_); }

    // A page by its index, null while the sheet has not created it.
    HWND Page(int index) const;
    int CurrentPage() const;
    void SelectPage(int index) const;
    HWND Control(int page, int id) const;

    KeyCombo Key(int page, int id) const;
    void SetKey(int page, int id, KeyCombo key) const;
    // Ticks or clears a check box and tells the page, as a click does.
    void Tick(int page, int id, bool on) const;
    // Selects one of a page's two radio buttons (first..last) as a click does.
    void ChooseRadio(int page, int first, int last, int id) const;
    bool Checked(int page, int id) const;
    bool Enabled(int page, int id) const;
    void SetText(int page, int id, const std::wstring& text) const;
    std::wstring Text(int page, int id) const;

    // The window that has the keyboard focus on the sheet's thread.
    HWND Focus() const;
    // True when the focus is on the control or inside it (a combo box's edit).
    bool FocusIn(HWND control) const;

    // Presses OK expecting a refusal: waits for the "Yomix" message box,
    // reads it, closes it and waits until the page is done. seen is false
    // when no box came.
    shelltest::SeenBox PressOkRefused() const;
    // Presses OK or Cancel; true when the sheet then closed.
    bool PressOk() const;
    bool PressCancel() const;

    // Polls until done() holds; false after the time-out.
    bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 15000) const;

    // Returns once the sheet's thread has handled everything sent before.
    void Sync() const;

private:
    bool PressAndWaitClosed(int button) const;

    DWORD thread_;
    HWND sheet_ = nullptr;
};

// Runs ShowSettingsSheet(owner) on this thread while script drives the
// sheet on another; a sheet still open when the script ends is cancelled.
// Returns ShowSettingsSheet's result.
int RunSheet(HWND owner, const std::function<void(SheetDriver&)>& script);
// The same with the sheet opened by open(), which returns what it reports.
int RunSheetBy(const std::function<int()>& open, const std::function<void(SheetDriver&)>& script);

// A top-level window of this thread with the given class and caption.
HWND FindThreadWindow(DWORD thread, const wchar_t* className, const std::wstring& caption);

}  // namespace sheettest
