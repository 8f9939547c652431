// The saved placement on real windows: what GetWindowPlacement reports goes
// into the INI file, and SetWindowPlacement gives it back.
#include "app/placement_win32.h"

#include <gtest/gtest.h>

#include <string>

#include "../core/temp_folder.h"
#include "base/ini_file.h"
#include "app/placement.h"
#include "base/dpi_win32.h"
#include "shell_test_support.h"

namespace {

using shelltest::TestWindow;

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

RECT WindowRect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

class WindowPlacementTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.Ok()); }
    int Key(const char* key) { return IniGetInt(ini, "Application", key, PlacementMissing); }

    TempFolder folder;
    std::string ini = folder.File("Yomix.ini");
};

TEST_F(WindowPlacementTest, NormalWindowRoundTripsAndAnOffScreenOneComesBack) {
    TestWindow window(PlainProc, WS_OVERLAPPEDWINDOW, 120, 80, 500, 300);
    ASSERT_TRUE(window.get());
    ASSERT_TRUE(SavePlacementWin(ini, window.get()));
    EXPECT_EQ(Key("Width"), 500);
    EXPECT_EQ(Key("Height"), 300);
    EXPECT_EQ(Key("Maximized"), 0);

    MoveWindow(window.get(), 10, 10, 200, 100, FALSE);
    // Applied hidden, the window gets its rectangle back without being shown.
    EXPECT_TRUE(ApplyPlacementWin(ini, window.get(), nullptr, false, true));
    RECT r = WindowRect(window.get());
    EXPECT_EQ(r.right - r.left, 500);
    EXPECT_EQ(r.bottom - r.top, 300);
    EXPECT_FALSE(IsWindowVisible(window.get()));

    // A rectangle far off to the lower right, as after a second screen went away.
    ASSERT_TRUE(IniWriteString(ini, "Application", "Left", "5000"));
    ASSERT_TRUE(IniWriteString(ini, "Application", "Top", "4000"));
    EXPECT_TRUE(ApplyPlacementWin(ini, window.get(), nullptr, false, true));
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    r = WindowRect(window.get());
    EXPECT_EQ(r.right, area.right);
    EXPECT_EQ(r.bottom, area.bottom);
    EXPECT_EQ(r.right - r.left, 500);

    // Without the five keys nothing moves.
    ASSERT_TRUE(IniWriteString(ini, "Application", "Maximized", nullptr));
    MoveWindow(window.get(), 30, 40, 200, 100, FALSE);
    EXPECT_FALSE(ApplyPlacementWin(ini, window.get(), nullptr, false, true));
    r = WindowRect(window.get());
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.right - r.left, 200);
}

TEST_F(WindowPlacementTest, MaximisedWindowOpensMaximisedFromTheMinimisedFirstShow) {
    {
        TestWindow window(PlainProc, WS_OVERLAPPEDWINDOW, 100, 90, 400, 250);
        ShowWindow(window.get(), SW_SHOWMAXIMIZED);
        ASSERT_TRUE(IsZoomed(window.get()));
        ASSERT_TRUE(SavePlacementWin(ini, window.get()));
    }
    EXPECT_EQ(Key("Maximized"), 1);
    EXPECT_EQ(Key("Width"), 400) << "the restored size, not the maximised one";

    // The main window's first show: applied minimised, then restored.
    TestWindow window(PlainProc, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);
    EXPECT_TRUE(ApplyPlacementWin(ini, window.get(), nullptr, true, false));
    EXPECT_TRUE(IsIconic(window.get()));
    ShowWindow(window.get(), SW_RESTORE);
    EXPECT_TRUE(IsZoomed(window.get()));
    ShowWindow(window.get(), SW_RESTORE);
    RECT r = WindowRect(window.get());
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 250);
}

// Run once more at 150 % by the test script: the file holds the size at 96
// DPI, the window gets it at its own scale.
class DpiPlacement : public WindowPlacementTest {};

TEST_F(DpiPlacement, TheSavedSizeIsKeptAt96DpiAndOpensAtTheWindowsScale) {
    TestWindow window(PlainProc, WS_OVERLAPPEDWINDOW, 120, 80, 500, 300);
    ASSERT_TRUE(window.get());
    int dpi = WindowDpi(window.get());
    MoveWindow(window.get(), 120, 80, ScaleForDpi(500, dpi), ScaleForDpi(300, dpi), FALSE);
    ASSERT_TRUE(SavePlacementWin(ini, window.get()));
    EXPECT_EQ(Key("Left"), 120);
    EXPECT_EQ(Key("Top"), 80);
    EXPECT_EQ(Key("Width"), 500);
    EXPECT_EQ(Key("Height"), 300);

    MoveWindow(window.get(), 10, 10, 200, 100, FALSE);
    EXPECT_TRUE(ApplyPlacementWin(ini, window.get(), nullptr, false, true));
    RECT r = WindowRect(window.get());
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.right - r.left, ScaleForDpi(500, dpi));
    EXPECT_EQ(r.bottom - r.top, ScaleForDpi(300, dpi));
}

}  // namespace
