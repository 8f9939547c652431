// Helpers of the shell's window tests: plain windows to host controls,
// message pumping while another thread works, and a watcher that answers a
// message box from a second thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace shelltest {

// A top-level window of a class whose procedure is given; destroyed with the
// guard. The class is registered once per procedure.
class TestWindow {
public:
    TestWindow(WNDPROC proc, DWORD style, int x, int y, int width, int height, HWND owner = nullptr);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_ = nullptr;
};

// The program's main window with its list, made by the shell's own code the
// first time it is asked for. One serves the whole test program: the class
// can be registered only once, and destroying the window would write the INI
// file beside the test program and post the quit message. Null when it could
// not be made; the list is in listView.
HWND ProgramMainWindow(HWND* listView = nullptr);

// Dispatches the calling thread's messages until done() holds or the time
// runs out; false on time-out.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000);

// The width in pixels of text drawn in the window's font.
int TextWidth(HWND window, const std::wstring& text);

// Texts of the message box: caption, the text of its static controls; and
// the icon its icon control shows, if any.
struct SeenBox {
    std::wstring caption;
    std::vector<std::wstring> texts;
    HICON icon = nullptr;
    bool seen = false;
};

// Watches on a thread of its own for a dialog-class window with the given
// caption that belongs to this process; reads it and presses its default
// button (IDOK, or the given id).
class BoxWatcher {
public:
    explicit BoxWatcher(const wchar_t* caption, int answer = IDOK);
    ~BoxWatcher();
    // Stops watching and returns what was seen.
    SeenBox Finish();

private:
    std::wstring caption_;
    int answer_;
    std::atomic<bool> stop_{false};
    SeenBox seen_;
    std::thread thread_;
};

}  // namespace shelltest
