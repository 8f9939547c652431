// The entry list's own drawing, read back from the screen: check marks in the
// flag columns and the usage number in the row's three colour states, nothing
// in a row without flags, marks that stay in their columns when the list
// scrolls sideways, and new colours after a colour scheme change.
#include "entrylist/list_drawing_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/app_state_win32.h"
#include "base/dpi_win32.h"
#include "dict/entry_store.h"
#include "list_cells.h"
#include "entrylist/entry_list_win32.h"
#include "shell_test_support.h"

namespace {

using shelltest::PumpUntil;
using shelltest::TestWindow;

LRESULT CALLBACK DrawParentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lp);
        if (header->code == LVN_GETDISPINFOW) {
            HandleListDisplayInfo(reinterpret_cast<NMLVDISPINFOW*>(lp));
            return 0;
        }
        if (header->code == NM_CUSTOMDRAW) return HandleListCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lp));
    }
    return DefWindowProcW(w, m, wp, lp);
}

// The list's client area as the screen shows it.
struct Capture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Capture CaptureClient(HWND window) {
    Capture c;
    RECT r{};
    GetClientRect(window, &r);
    c.width = r.right;
    c.height = r.bottom;
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = c.width;
    info.bmiHeader.biHeight = -c.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, c.width, c.height, dc, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* bgrx = static_cast<const uint32_t*>(bits);
    c.pixels.resize(static_cast<size_t>(c.width) * c.height);
    for (size_t i = 0; i < c.pixels.size(); ++i) {
        uint32_t p = bgrx[i];
        c.pixels[i] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    return c;
}

// The pixels of one colour inside a rectangle: how many and where.
struct Found {
    int count = 0;
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
};

Found FindColour(const Capture& c, RECT r, COLORREF colour) {
    Found f;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, c.height); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, c.width); ++x)
            if (c.At(x, y) == colour) {
                ++f.count;
                f.box.left = std::min<int>(f.box.left, x);
                f.box.top = std::min<int>(f.box.top, y);
                f.box.right = std::max<int>(f.box.right, x + 1);
                f.box.bottom = std::max<int>(f.box.bottom, y + 1);
            }
    return f;
}

// Pixels of the rectangle that are neither of two colours.
int OtherPixels(const Capture& c, RECT r, COLORREF a, COLORREF b) {
    int others = 0;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, c.height); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, c.width); ++x)
            if (c.At(x, y) != a && c.At(x, y) != b) ++others;
    return others;
}

struct StateColours {
    COLORREF background, text;
};
StateColours ColoursOf(int state) {
    static const int kIndices[3][2] = {
        {COLOR_WINDOW, COLOR_WINDOWTEXT}, {COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT}, {COLOR_BTNFACE, COLOR_BTNTEXT}};
    return {GetSysColor(kIndices[state][0]), GetSysColor(kIndices[state][1])};
}

// One shown window with the list for the whole suite: showing a window costs
// seconds under a virtual display without a window manager.
class ListDrawingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        parent_ = new TestWindow(DrawParentProc, WS_OVERLAPPEDWINDOW, 0, 0, 640, 360);
        list_ = listcells::CreateEntryListView(parent_->get(), 600, 300);
        InsertListColumns(list_);
        ShowWindow(parent_->get(), SW_SHOW);
        SetForegroundWindow(parent_->get());
        PumpUntil([] { return IsWindowVisible(list_) != FALSE; }, 10000);
    }
    static void TearDownTestSuite() {
        delete parent_;
        parent_ = nullptr;
        list_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(list_);
        store_ = CreateEntryStore(1000, 50, StoreCallbacks{});
        g_app.listView = list_;
        g_app.store = store_;
        MoveWindow(list_, 0, 0, 600, 300, TRUE);
    }
    void TearDown() override {
        SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
        SendMessageW(list_, LVM_SCROLL, static_cast<WPARAM>(-10000), 0);
        g_app.listView = nullptr;
        g_app.store = nullptr;
        DestroyEntryStore(store_);
    }

    // Rows from the top: both flags, direct only, none, every-time only.
    static constexpr int kRowFlags[4] = {FlagDirect | FlagEveryTime, FlagDirect, 0, FlagEveryTime};
    void FillFourRows() {
        for (int flags : {int{FlagEveryTime}, 0, int{FlagDirect}, FlagDirect | FlagEveryTime}) {
            Entry* e = store_->NewEntry(flags, ("key" + std::to_string(flags)).c_str(), "ruby");
            ASSERT_TRUE(store_->Add(e, true, false));
        }
        RefillList(false);
    }

    static void Select(int row, bool on) {
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = on ? LVIS_SELECTED | LVIS_FOCUSED : 0;
        SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }

    static Capture Repaint() {
        RedrawWindow(list_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        return CaptureClient(list_);
    }

    // The cell as the list itself places it, inset past the focus rectangle.
    static RECT Cell(int row, int column) {
        RECT r{};
        r.top = column;
        r.left = LVIR_BOUNDS;
        SendMessageW(list_, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        if (column == 0) r.right = r.left + static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, 0, 0));
        return RECT{r.left + 1, r.top + 2, r.right - 1, r.bottom - 2};
    }

    // A check mark in the cell: text-colour pixels, all inside the mark's
    // centred 16 x 16 square, and only the background colour around them.
    static void ExpectMark(const Capture& c, int row, int column, int state, const char* what) {
        StateColours colours = ColoursOf(state);
        RECT cell = Cell(row, column);
        Found mark = FindColour(c, cell, colours.text);
        EXPECT_GE(mark.count, 8) << what << ": row " << row << " column " << column;
        int centre = (cell.left + cell.right) / 2;
        EXPECT_GE(mark.box.left, centre - 9) << what << ": row " << row << " column " << column;
        EXPECT_LE(mark.box.right, centre + 9) << what << ": row " << row << " column " << column;
        EXPECT_EQ(OtherPixels(c, cell, colours.text, colours.background), 0)
            << what << ": row " << row << " column " << column;
    }
    static void ExpectNoMark(const Capture& c, int row, int column, int state, const char* what) {
        StateColours colours = ColoursOf(state);
        RECT cell = Cell(row, column);
        EXPECT_EQ(OtherPixels(c, cell, colours.background, colours.background), 0)
            << what << ": row " << row << " column " << column;
    }
    // The flag cells (columns first to last) of one of FillFourRows' rows: a
    // mark exactly where the row has the flag, in the row's colours.
    static void ExpectRowMarks(const Capture& c, int row, int state, const char* what, int first = 3, int last = 4) {
        static const int kFlags[2] = {FlagDirect, FlagEveryTime};
        for (int column = first; column <= last; ++column) {
            if (kRowFlags[row] & kFlags[column - 3])
                ExpectMark(c, row, column, state, what);
            else
                ExpectNoMark(c, row, column, state, what);
        }
    }
    // The usage number stands right-aligned: text pixels only in the
    // column's right part.
    static void ExpectNumberOnTheRight(const Capture& c, int row, int state, const char* what) {
        StateColours colours = ColoursOf(state);
        RECT cell = Cell(row, 0);
        Found number = FindColour(c, cell, colours.text);
        EXPECT_GT(number.count, 0) << what << ": row " << row;
        EXPECT_GE(number.box.left, cell.right - 24) << what << ": row " << row;
        EXPECT_LE(number.box.right, cell.right - 2) << what << ": row " << row;
    }

    static TestWindow* parent_;
    static HWND list_;
    EntryStore* store_ = nullptr;
};

TestWindow* ListDrawingTest::parent_ = nullptr;
HWND ListDrawingTest::list_ = nullptr;

TEST_F(ListDrawingTest, RowsWithoutFlagsDrawNoMarkAndMakeNoBitmap) {
    DeleteCheckMarkBitmap();
    for (const char* key : {"a", "b"}) {
        Entry* e = store_->NewEntry(0, key, "r");
        ASSERT_TRUE(store_->Add(e, true, false));
    }
    RefillList(false);
    Capture c = Repaint();
    for (int row = 0; row < 2; ++row) {
        ExpectNoMark(c, row, 3, 0, "no flags");
        ExpectNoMark(c, row, 4, 0, "no flags");
        ExpectNumberOnTheRight(c, row, 0, "no flags");
    }
    EXPECT_EQ(CheckMarkBitmap(), nullptr);
}

TEST_F(ListDrawingTest, MarksAndNumbersInAllThreeColourStates) {
    FillFourRows();
    SetFocus(list_);
    ASSERT_EQ(GetFocus(), list_);
    Capture normal = Repaint();
    ASSERT_TRUE(CheckMarkBitmap());
    for (int row = 0; row < 4; ++row) {
        ExpectRowMarks(normal, row, 0, "normal");
        ExpectNumberOnTheRight(normal, row, 0, "normal");
    }

    // Rows 0 and 2 selected: highlight colours while the list has the
    // focus, button-face colours once it has gone elsewhere.
    Select(0, true);
    Select(2, true);
    struct Stage {
        const char* what;
        bool focus;
        int states[4];
    } const stages[] = {{"selected with focus", true, {1, 0, 1, 0}}, {"selected without focus", false, {2, 0, 2, 0}}};
    for (const Stage& stage : stages) {
        SetFocus(stage.focus ? list_ : parent_->get());
        ASSERT_EQ(GetFocus() == list_, stage.focus) << stage.what;
        Capture c = Repaint();
        for (int row = 0; row < 4; ++row) {
            ExpectRowMarks(c, row, stage.states[row], stage.what);
            ExpectNumberOnTheRight(c, row, stage.states[row], stage.what);
        }
    }
    Select(0, false);
    Select(2, false);
}

TEST_F(ListDrawingTest, MarksStayInTheirColumnsWhenTheListScrollsSideways) {
    FillFourRows();
    MoveWindow(list_, 0, 0, 300, 300, TRUE);  // narrower than the columns
    Repaint();
    // Scrolling repaints only the strip it uncovers.
    SendMessageW(list_, LVM_SCROLL, 100, 0);
    UpdateWindow(list_);
    Capture scrolled = CaptureClient(list_);
    RECT direct = Cell(0, 3);
    RECT client{};
    GetClientRect(list_, &client);
    ASSERT_LE((direct.left + direct.right) / 2 + 8, client.right) << "column 3's mark should have come into view";
    for (int row = 0; row < 4; ++row) ExpectRowMarks(scrolled, row, 0, "scrolled", 3, 3);
    SendMessageW(list_, LVM_SCROLL, 80, 0);
    UpdateWindow(list_);
    scrolled = CaptureClient(list_);
    for (int row = 0; row < 4; ++row) ExpectRowMarks(scrolled, row, 0, "scrolled further", 4);
    // And the same after a full repaint.
    Capture full = Repaint();
    for (int row = 0; row < 4; ++row) ExpectRowMarks(full, row, 0, "repainted");
}

TEST_F(ListDrawingTest, ANewColourSchemeRedrawsTheMarksAndTheBackground) {
    FillFourRows();
    SetFocus(list_);
    Select(1, true);
    Repaint();
    ASSERT_TRUE(CheckMarkBitmap());
    const int indices[] = {COLOR_WINDOW, COLOR_HIGHLIGHT};
    const COLORREF saved[] = {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_HIGHLIGHT)};
    const COLORREF scheme[] = {RGB(250, 250, 200), RGB(160, 20, 40)};
    // The system tells every top-level window; the test's parent stands in
    // for the main window.
    ASSERT_TRUE(SetSysColors(2, indices, scheme));
    OnListColoursChanged(parent_->get(), list_);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageW(list_, LVM_GETBKCOLOR, 0, 0)), scheme[0]);
    Capture c = Repaint();
    const int states[4] = {0, 1, 0, 0};
    for (int row = 0; row < 4; ++row) ExpectRowMarks(c, row, states[row], "new colours");
    SetSysColors(2, indices, saved);
    OnListColoursChanged(parent_->get(), list_);
    Select(1, false);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageW(list_, LVM_GETBKCOLOR, 0, 0)), saved[0]);
}

// Run once more at 150 % by the test script: the mark and its bitmap have
// the list's scale.
class DpiListDrawing : public ListDrawingTest {};

TEST_F(DpiListDrawing, TheMarkAndItsBitmapHaveTheListsScale) {
    DeleteCheckMarkBitmap();
    FillFourRows();
    Capture c = Repaint();
    HBITMAP bitmap = CheckMarkBitmap();
    ASSERT_TRUE(bitmap);
    int side = ScaleForDpi(16, WindowDpi(list_));
    BITMAP bm{};
    ASSERT_TRUE(GetObjectW(bitmap, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 4 * side);
    EXPECT_EQ(bm.bmHeight, side);

    // The mark fills a good part of its square, centred in the column, and
    // leaves the rest of the cell in the background colour.
    StateColours colours = ColoursOf(0);
    RECT cell = Cell(0, 3);
    Found mark = FindColour(c, cell, colours.text);
    int centre = (cell.left + cell.right) / 2;
    EXPECT_GE(mark.box.left, centre - side / 2 - 1);
    EXPECT_LE(mark.box.right, centre + side / 2 + 1);
    EXPECT_GE(mark.box.right - mark.box.left, side / 3) << "a mark drawn at the list's size, not a 96-DPI one";
    EXPECT_EQ(OtherPixels(c, cell, colours.text, colours.background), 0);
}

}  // namespace
