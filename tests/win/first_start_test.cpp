// What the first start tells the user besides the settings sheet: the
// welcome from the tray icon after OK, which the notification area receives
// (a window of the shell's tray class in this process stands in for the task
// bar and takes the messages that Shell_NotifyIcon sends it), and the box
// after a cancel.
#include "app/tray_win32.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/shell_win32.h"
#include "base/app_state_win32.h"
#include "convert_test_support.h"
#include "shell_test_support.h"

namespace {

std::vector<std::vector<BYTE>> g_received;

LRESULT CALLBACK TrayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        const BYTE* bytes = static_cast<const BYTE*>(data->lpData);
        g_received.emplace_back(bytes, bytes + data->cbData);
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The stand-in task bar, found before the real one while it lives.
class NotificationArea {
public:
    NotificationArea() {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = TrayProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"Shell_TrayWnd";
        RegisterClassExW(&wc);
        window_ = CreateWindowExW(0, L"Shell_TrayWnd", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        g_received.clear();
    }
    ~NotificationArea() {
        DestroyWindow(window_);
        UnregisterClassW(L"Shell_TrayWnd", GetModuleHandleW(nullptr));
    }
    NotificationArea(const NotificationArea&) = delete;
    NotificationArea& operator=(const NotificationArea&) = delete;
    HWND get() const { return window_; }

    // Whether a message the area received holds text, in UTF-16 as the
    // notice's fields carry it.
    static bool Received(const std::wstring& text) {
        const auto* needle = reinterpret_cast<const BYTE*>(text.data());
        size_t size = text.size() * sizeof(wchar_t);
        for (const std::vector<BYTE>& message : g_received) {
            for (size_t at = 0; at + size <= message.size(); at += 2)
                if (std::equal(needle, needle + size, message.begin() + static_cast<std::ptrdiff_t>(at))) return true;
        }
        return false;
    }

private:
    HWND window_ = nullptr;
};

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

TEST(FirstStart, TheWelcomeSaysWhereTheProgramRunsAndWhichKeyConverts) {
    converttest::AppStateScope state;
    NotificationArea area;
    ASSERT_TRUE(area.get());
    shelltest::TestWindow main(PlainProc, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
    g_app.mainWindow = main.get();
    ASSERT_TRUE(AddTrayIcon());
    ASSERT_TRUE(ShowWelcomeNotice({VK_F12, KeyModShift}));
    EXPECT_TRUE(NotificationArea::Received(L"Yomix は通知領域で動いています。"));
    EXPECT_TRUE(NotificationArea::Received(L"Shift+F12 を押すと"));
    RemoveTrayIcon();
}

TEST(FirstStart, ACancelledSheetEndsTheStartWithAnInformationNotAnError) {
    shelltest::BoxWatcher watcher(L"Yomix");
    TellStartGivenUp();
    shelltest::SeenBox seen = watcher.Finish();
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.texts, std::vector<std::wstring>{L"Yomixの起動を中止しました。"});
    // The system's information icon (IDI_INFORMATION), not its error icon (IDI_ERROR).
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, MAKEINTRESOURCEW(32516)));
    EXPECT_NE(seen.icon, LoadIconW(nullptr, MAKEINTRESOURCEW(32513)));
}

}  // namespace
