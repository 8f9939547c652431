// Pixel sizes scaled to the display: the main window and its list at a fresh
// start, a change of scale while the program runs, and the tray icon. The script runs these once more at
// 150 % (see dpi_expect.h).
#include "base/dpi_win32.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdlib>
#include <string>

#include "app/tray_win32.h"
#include "base/app_state_win32.h"
#include "dpi_expect.h"
#include "entrylist/list_drawing_win32.h"
#include "res/resource.h"
#include "shell_test_support.h"

namespace {

int ColumnWidth(HWND list, int column) {
    return static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

SIZE WindowSize(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

int FontHeight(HWND window) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    LOGFONTW info{};
    if (!font || !GetObjectW(font, sizeof info, &info)) return 0;
    return info.lfHeight < 0 ? -info.lfHeight : info.lfHeight;
}

class DpiMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        main_ = shelltest::ProgramMainWindow(&list_);
        ASSERT_TRUE(main_);
        ASSERT_TRUE(list_);
        g_app.mainWindow = main_;
        g_app.listView = list_;
    }
    void TearDown() override {
        g_app.mainWindow = nullptr;
        g_app.listView = nullptr;
    }
    HWND main_ = nullptr;
    HWND list_ = nullptr;
};

TEST_F(DpiMainWindow, AFreshStartHasTheScaledWindowSizeAndColumnWidths) {
    int dpi = WindowDpi(main_);
    dpitest::ExpectRequestedDpi(dpi);
    EXPECT_EQ(WindowDpi(list_), dpi);
    dpitest::FreshStart expected = dpitest::FreshStartAt(dpi);
    SIZE size = WindowSize(main_);
    EXPECT_EQ(size.cx, expected.windowWidth) << "at " << dpi << " DPI";
    EXPECT_EQ(size.cy, expected.windowHeight) << "at " << dpi << " DPI";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ColumnWidth(list_, i), expected.columns[i]) << "column " << i;
}

TEST_F(DpiMainWindow, AChangedScaleTakesTheSuggestedRectangleAndScalesTheList) {
    int dpi = WindowDpi(main_);
    RECT before{};
    GetWindowRect(main_, &before);
    int widths[5], original[5];
    for (int i = 0; i < 5; ++i) widths[i] = original[i] = ColumnWidth(list_, i);
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, 1, widths[1] + 10);  // as if the user had dragged it
    widths[1] += 10;
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(list_, WM_GETFONT, 0, 0));
    int fontBefore = FontHeight(list_);

    // To a quarter more, as the system announces it: the new DPI in both
    // halves of wParam and the rectangle it suggests (which must fit on the
    // virtual screen, or the window would be kept to the screen's size).
    int larger = dpi * 5 / 4;
    RECT suggested{10, 20, 10 + RescaleDpi(before.right - before.left, dpi, larger),
                   20 + RescaleDpi(before.bottom - before.top, dpi, larger)};
    SendMessageW(main_, WM_DPICHANGED, MAKEWPARAM(larger, larger), reinterpret_cast<LPARAM>(&suggested));
    RECT after{};
    GetWindowRect(main_, &after);
    EXPECT_EQ(after.left, suggested.left);
    EXPECT_EQ(after.top, suggested.top);
    EXPECT_EQ(after.right, suggested.right);
    EXPECT_EQ(after.bottom, suggested.bottom);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ColumnWidth(list_, i), RescaleDpi(widths[i], dpi, larger)) << "column " << i;
    if (fontBefore > 0) {
        EXPECT_GT(FontHeight(list_), fontBefore) << "the list's text should grow too";
    }
    EXPECT_EQ(CheckMarkBitmap(), nullptr) << "the mark is drawn anew at the new size";
    RECT client{};
    GetClientRect(main_, &client);
    SIZE listSize = WindowSize(list_);
    EXPECT_EQ(listSize.cx, client.right) << "the list still fills the window";

    // And back.
    SendMessageW(main_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&before));
    GetWindowRect(main_, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    // Rounding may cost a pixel on the way there and back.
    for (int i = 0; i < 5; ++i) EXPECT_LE(std::abs(ColumnWidth(list_, i) - widths[i]), 1) << "column " << i;
    for (int i = 0; i < 5; ++i) SendMessageW(list_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), original[i]);
    SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

TEST(DpiTray, TheIconHasTheSmallIconSizeOfTheSystemScale) {
    int side = TrayIconSide();
    EXPECT_EQ(side, ScaleForDpi(16, SystemDpi()));
    EXPECT_EQ(side, GetSystemMetrics(SM_CXSMICON)) << "the system's own small-icon size at its DPI";
    HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_YOMIX), IMAGE_ICON, side, side, 0));
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, side);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    // The icon file has an image of exactly that size at 100 % and 150 %,
    // which the system then takes as it is instead of shrinking a larger one.
    for (int size : {16, 24}) {
        HRSRC group = FindResourceW(nullptr, MAKEINTRESOURCEW(IDI_YOMIX), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
        ASSERT_TRUE(group);
        auto* dir = static_cast<BYTE*>(LockResource(LoadResource(nullptr, group)));
        int id = LookupIconIdFromDirectoryEx(dir, TRUE, size, size, LR_DEFAULTCOLOR);
        HRSRC image = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));  // RT_ICON
        ASSERT_TRUE(image) << size;
        const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(nullptr, image)));
        EXPECT_EQ(header->biWidth, size);
    }
}

}  // namespace
