/*
 * Checks where CentreOnOwner puts a dialog and how ClampToWorkAreaWin corrects a rectangle. Each
 * test reads the work area first and states positions relative to it, so the results do not depend
 * on screen size or taskbar. Real popup windows are created, moved by the call and measured again.
 */
#include "base/centre_win32.h"

#include <gtest/gtest.h>

#include "shell_test_support.h"

namespace {

using shelltest::TestWindow;

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

RECT WorkArea() {
    RECT r{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

RECT WindowRect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

TEST(CentreOnOwner, VisibleOwnerIsTheReference) {
    RECT area = WorkArea();
    TestWindow owner(PlainProc, WS_POPUP | WS_VISIBLE, area.left + 100, area.top + 80, 500, 300);
    TestWindow dialog(PlainProc, WS_POPUP, area.left, area.top, 200, 100, owner.get());
    ASSERT_EQ(GetWindow(dialog.get(), GW_OWNER), owner.get());
    CentreOnOwner(dialog.get());
    RECT r = WindowRect(dialog.get());
    // The dialog is 300 narrower and 200 lower than its owner, so it sits 150 and 100 inside: left
    // is area.left + 250, top is area.top + 180.
    EXPECT_EQ(r.left, area.left + 100 + (500 - 200) / 2);
    EXPECT_EQ(r.top, area.top + 80 + (300 - 100) / 2);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 100);
}

TEST(CentreOnOwner, HiddenOwnerCentresOnTheWorkArea) {
    RECT area = WorkArea();
    TestWindow owner(PlainProc, WS_POPUP, area.left + 10, area.top + 10, 300, 200);
    TestWindow dialog(PlainProc, WS_POPUP, area.left, area.top, 200, 100, owner.get());
    CentreOnOwner(dialog.get());
    RECT r = WindowRect(dialog.get());
    // The dialog moves by the distance between the two midpoints, each halved on its own. For an
    // area from 0 to 1920 that is 960 - 100 = 860.
    EXPECT_EQ(r.left, area.left + (area.left + area.right) / 2 - (2 * area.left + 200) / 2);
    EXPECT_EQ(r.top, area.top + (area.top + area.bottom) / 2 - (2 * area.top + 100) / 2);
}

TEST(CentreOnOwner, OwnerLargerThanTheScreenIsFollowedThenLeftForTheWorkArea) {
    RECT area = WorkArea();
    int w = area.right - area.left, h = area.bottom - area.top;
    // The owner hangs over the right and bottom edges by much more than its
    // own half, so its centre lies off the work area.
    TestWindow owner(PlainProc, WS_POPUP | WS_VISIBLE, area.left + w / 2, area.top + h / 2, 2 * w, 2 * h);
    TestWindow dialog(PlainProc, WS_POPUP, area.left, area.top, 200, 100, owner.get());
    CentreOnOwner(dialog.get());
    RECT r = WindowRect(dialog.get());
    // With a work area 1000 wide from 0, the owner spans 500 to 2500 and its centre is 1500. The
    // dialog is pulled back to 800 to 1000, touching the edge at full size.
    EXPECT_EQ(r.right, area.right);
    EXPECT_EQ(r.bottom, area.bottom);
    EXPECT_EQ(r.right - r.left, 200);
}

TEST(CentreOnOwner, DialogLargerThanTheWorkAreaShrinksToIt) {
    RECT area = WorkArea();
    int w = area.right - area.left, h = area.bottom - area.top;
    // No owner is given, so the work area is the reference.
    TestWindow dialog(PlainProc, WS_POPUP, area.left - 50, area.top - 50, w + 300, h + 200);
    CentreOnOwner(dialog.get());
    RECT r = WindowRect(dialog.get());
    EXPECT_EQ(r.left, area.left);
    EXPECT_EQ(r.top, area.top);
    EXPECT_EQ(r.right, area.right);
    EXPECT_EQ(r.bottom, area.bottom);
}

TEST(ClampToWorkAreaWin, UsesTheSystemWorkArea) {
    RECT area = WorkArea();
    int x = area.right + 500, y = area.top - 500, w = 300, h = 200;
    // All four values are passed by reference and corrected in place; a size that fits stays as it
    // was.
    ClampToWorkAreaWin(x, y, w, h);
    EXPECT_EQ(x, area.right - 300);
    EXPECT_EQ(y, area.top);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
}

}  // namespace
