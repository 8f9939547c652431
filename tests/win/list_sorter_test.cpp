// Sorting the entry list by column through a real list-view control: header
// clicks, the sort types' parsing and collation, the rows' entries after a
// sort, refills, column bookkeeping and both kinds of header marks.
#include "listview/list_sorter_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/app_state_win32.h"
#include "dict/entry_store.h"
#include "list_cells.h"
#include "entrylist/entry_list_sorting_win32.h"
#include "entrylist/entry_list_win32.h"
#include "shell_test_support.h"
#include "text/wintext_win32.h"

namespace {

using shelltest::TestWindow;

// What the list's parent heard, in order: "sorted N from P" for each
// SortChanged, "click N" for each column click the list reported.
std::vector<std::string> g_heard;

LRESULT CALLBACK SortParentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lp);
        if (header->code == LVN_GETDISPINFOW) {
            HandleListDisplayInfo(reinterpret_cast<NMLVDISPINFOW*>(lp));
            return 0;
        }
        if (header->code == kSortChangedCode) {
            auto* changed = reinterpret_cast<NMSORTCHANGED*>(lp);
            g_heard.push_back("sorted " + std::to_string(changed->newColumn) + " from " +
                              std::to_string(changed->previousColumn));
            return 0;
        }
        if (header->code == LVN_COLUMNCLICK) {
            g_heard.push_back("click " + std::to_string(reinterpret_cast<NMLISTVIEW*>(lp)->iSubItem));
            return 0;
        }
    }
    return DefWindowProcW(w, m, wp, lp);
}

HWND CreateList(HWND parent, bool ownerData = true) { return listcells::CreateEntryListView(parent, 560, 300, ownerData); }

HWND HeaderOf(HWND list) { return reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)); }

HDITEMW HeaderItem(HWND list, int column) {
    HDITEMW item{};
    item.mask = HDI_FORMAT | HDI_BITMAP;
    EXPECT_TRUE(SendMessageW(HeaderOf(list), HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item)));
    return item;
}

int SortFlags(HWND list, int column) { return HeaderItem(list, column).fmt & (HDF_SORTUP | HDF_SORTDOWN); }

// A click on a header item the way the mouse gives it: down and up inside it.
void ClickHeader(HWND list, int column, bool right = false) {
    HWND header = HeaderOf(list);
    RECT r{};
    ASSERT_TRUE(SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r)));
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(header, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON, at);
    SendMessageW(header, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, at);
}

using listcells::CellText;
using listcells::ColumnTexts;
using listcells::RowCount;

// The entry list as the main window has it, with a sorter of its own.
class SortedEntryListTest : public ::testing::Test {
protected:
    void SetUp() override { Build(ListViewSorter::MarkMode::HeaderSortFlags); }
    void Build(ListViewSorter::MarkMode mode, unsigned options = ListViewSorter::OptionShellImages) {
        TearDown();
        g_heard.clear();
        parent_ = std::make_unique<TestWindow>(SortParentProc, WS_OVERLAPPEDWINDOW, 0, 0, 600, 400);
        list_ = CreateList(parent_->get());
        ASSERT_TRUE(list_);
        sorter_ = std::make_unique<ListViewSorter>(mode, options);
        ASSERT_TRUE(sorter_->AttachToList(list_));
        InsertListColumns(list_);
        StartEntryListSorting(list_);
        if (!store_) store_ = CreateEntryStore(30000, 50, StoreCallbacks{});
        ASSERT_TRUE(store_);
        g_app.listView = list_;
        g_app.store = store_;
    }
    void TearDown() override {
        if (list_) SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
        g_app.listView = nullptr;
        g_app.store = nullptr;
        parent_.reset();  // the list goes with its parent
        list_ = nullptr;
        sorter_.reset();
        if (store_) DestroyEntryStore(store_);
        store_ = nullptr;
    }

    Entry* AddEntry(const std::string& key, const std::string& ruby, int flags = 0) {
        Entry* e = store_->NewEntry(flags, key.c_str(), ruby.c_str());
        EXPECT_TRUE(store_->Add(e, true, false));
        return e;
    }
    // Keys "k00" .. in an order of their own, so that no column's order is
    // another's by accident; the last one added is used first.
    void AddEntries(int count) {
        for (int i = 0; i < count; ++i) {
            int k = (i * 7) % count;
            char key[8], ruby[8];
            snprintf(key, sizeof(key), "k%02d", k);
            snprintf(ruby, sizeof(ruby), "r%02d", (k * 5) % count);
            AddEntry(key, ruby, (k % 3 == 0 ? FlagDirect : 0) | (k % 2 == 0 ? FlagEveryTime : 0));
        }
    }

    Entry* RowEntry(int row) const { return listcells::RowEntry(list_, row); }

    std::unique_ptr<TestWindow> parent_;
    HWND list_ = nullptr;
    std::unique_ptr<ListViewSorter> sorter_;
    EntryStore* store_ = nullptr;
};

std::vector<std::wstring> Numbers(int from, int to) {
    std::vector<std::wstring> numbers;
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1) numbers.push_back(std::to_wstring(i));
    return numbers;
}

TEST_F(SortedEntryListTest, HeaderClicksSortByTheRuleAndTheArrowsFollow) {
    AddEntries(12);
    RefillList(false);
    // Start-up: column 0 ascending, which is the usage order.
    EXPECT_EQ(ColumnTexts(list_, 0), Numbers(1, 12));
    EXPECT_EQ(SortFlags(list_, 0), HDF_SORTUP);
    const int startFormat = HeaderItem(list_, 0).fmt;

    // The first click on "使用順" sorts it descending: 10 comes after 9 as a number.
    ClickHeader(list_, 0);
    EXPECT_EQ(ColumnTexts(list_, 0), Numbers(12, 1));
    EXPECT_EQ(SortFlags(list_, 0), HDF_SORTDOWN);
    // The list's own column click still comes, after the sort.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"sorted 0 from 0", "click 0"}));

    // A right click, real or as the header's notification, does not sort.
    g_heard.clear();
    ClickHeader(list_, 1, true);
    NMHEADERW rightClick{};
    rightClick.hdr.hwndFrom = HeaderOf(list_);
    rightClick.hdr.code = HDN_ITEMCLICKW;
    rightClick.iItem = 1;
    rightClick.iButton = 1;
    SendMessageW(list_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&rightClick));
    EXPECT_EQ(ColumnTexts(list_, 0), Numbers(12, 1));
    EXPECT_EQ(sorter_->SortColumn(), 0);
    EXPECT_TRUE(sorter_->Descending());
    EXPECT_EQ(SortFlags(list_, 1), 0);
    for (const std::string& h : g_heard) EXPECT_EQ(h.rfind("sorted", 0), std::string::npos) << h;

    // Another column starts ascending, and the old arrow goes.
    g_heard.clear();
    ClickHeader(list_, 1);
    std::vector<std::wstring> keys = ColumnTexts(list_, 1);
    EXPECT_EQ(keys.front(), L"k00");
    EXPECT_EQ(keys.back(), L"k11");
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(SortFlags(list_, 0), 0);
    EXPECT_EQ(SortFlags(list_, 1), HDF_SORTUP);
    ClickHeader(list_, 1);
    EXPECT_EQ(ColumnTexts(list_, 1), std::vector<std::wstring>(keys.rbegin(), keys.rend()));
    EXPECT_EQ(SortFlags(list_, 1), HDF_SORTDOWN);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"sorted 1 from 0", "click 1", "sorted 1 from 1", "click 1"}));
    // The rest of each item's format stays as it was.
    EXPECT_EQ(HeaderItem(list_, 0).fmt, startFormat & ~HDF_SORTUP);
    EXPECT_EQ(HeaderItem(list_, 1).fmt & ~HDF_SORTDOWN, HeaderItem(list_, 2).fmt);
}

TEST_F(SortedEntryListTest, WithOneRowAClickStillSetsColumnDirectionAndArrow) {
    AddEntry("a", "x");
    RefillList(false);
    ClickHeader(list_, 2);
    EXPECT_EQ(sorter_->SortColumn(), 2);
    EXPECT_FALSE(sorter_->Descending());
    EXPECT_EQ(SortFlags(list_, 2), HDF_SORTUP);
    EXPECT_EQ(SortFlags(list_, 0), 0);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"sorted 2 from 0", "click 2"}));
    EXPECT_EQ(RowEntry(0), store_->Find("a", false));
}

TEST_F(SortedEntryListTest, AfterAnySortEveryRowStillCarriesItsOwnEntry) {
    AddEntries(9);
    RefillList(false);
    for (int column = 0; column < 5; ++column) {
        for (bool descending : {false, true}) {
            ASSERT_TRUE(sorter_->SortByColumn(column, descending)) << column;
            ASSERT_EQ(RowCount(list_), 9);
            for (int row = 0; row < 9; ++row) {
                const Entry* e = RowEntry(row);
                ASSERT_TRUE(e) << column << " " << row;
                EXPECT_EQ(CellText(list_, row, 1), ToWide(e->key)) << column << " " << row;
                EXPECT_EQ(CellText(list_, row, 0), std::to_wstring(e->usageOrder)) << column << " " << row;
            }
            // Opening a row opens that row's entry.
            LVITEMW select{};
            select.stateMask = LVIS_SELECTED;
            SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&select));
            select.state = LVIS_SELECTED;
            SendMessageW(list_, LVM_SETITEMSTATE, 4, reinterpret_cast<LPARAM>(&select));
            ASSERT_TRUE(SingleSelectedEntry());
            EXPECT_EQ(ToWide(SingleSelectedEntry()->key), CellText(list_, 4, 1)) << column;
        }
    }
    // A selected row stays with its entry wherever the sort puts it.
    LVITEMW pick{};
    pick.stateMask = LVIS_SELECTED;
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&pick));
    pick.state = LVIS_SELECTED;
    SendMessageW(list_, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&pick));
    Entry* picked = RowEntry(2);
    for (int column : {1, 2, 0}) {
        ASSERT_TRUE(sorter_->SortByColumn(column, true));
        EXPECT_EQ(SingleSelectedEntry(), picked) << column;
    }
    // The flag columns sort by their texts: "○" rows apart from " " rows.
    ASSERT_TRUE(sorter_->SortByColumn(3, false));
    std::vector<std::wstring> marks = ColumnTexts(list_, 3);
    EXPECT_TRUE(std::is_sorted(marks.begin(), marks.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareStringW(LOCALE_USER_DEFAULT, 0, a.c_str(), -1, b.c_str(), -1) == CSTR_LESS_THAN;
    }));
    EXPECT_NE(marks.front(), marks.back());
}

TEST_F(SortedEntryListTest, ARefillKeepsTheSortColumnAndDirection) {
    AddEntries(6);
    RefillList(false);
    ASSERT_TRUE(sorter_->SortByColumn(2, true));
    std::vector<std::wstring> rubies = ColumnTexts(list_, 2);
    ASSERT_TRUE(std::is_sorted(rubies.rbegin(), rubies.rend()));

    // A used entry goes to the top, out of order, until the next refill.
    Entry* used = store_->Find("k03", true);
    ASSERT_TRUE(used);
    ASSERT_TRUE(MoveEntryRowToTop(used));
    EXPECT_EQ(CellText(list_, 0, 1), L"k03");
    Entry* added = AddEntry("k99", "r00");
    InsertNewEntryRow(added);
    EXPECT_EQ(CellText(list_, 0, 1), L"k99");
    for (bool clearFirst : {true, false}) {
        RefillList(clearFirst);
        rubies = ColumnTexts(list_, 2);
        EXPECT_EQ(rubies.size(), 7u);
        EXPECT_TRUE(std::is_sorted(rubies.rbegin(), rubies.rend())) << clearFirst;
        EXPECT_EQ(sorter_->SortColumn(), 2);
        EXPECT_TRUE(sorter_->Descending());
        EXPECT_EQ(SortFlags(list_, 2), HDF_SORTDOWN);
    }
}

TEST_F(SortedEntryListTest, InsertingAColumnBeforeTheSortColumnShiftsItAndDeletingItLeavesNone) {
    ASSERT_TRUE(sorter_->SortByColumn(2, false));
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<wchar_t*>(L"new");
    column.cx = 40;
    ASSERT_EQ(SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)), 0);
    EXPECT_EQ(sorter_->SortColumn(), 3);
    EXPECT_EQ(sorter_->ColumnSortType(0), SortText);
    EXPECT_EQ(sorter_->ColumnSortType(1), SortInteger);
    // After the last column nothing shifts.
    ASSERT_EQ(SendMessageW(list_, LVM_INSERTCOLUMNW, 6, reinterpret_cast<LPARAM>(&column)), 6);
    EXPECT_EQ(sorter_->SortColumn(), 3);
    // Deleting a column before it shifts it back; deleting it leaves none.
    ASSERT_TRUE(SendMessageW(list_, LVM_DELETECOLUMN, 6, 0));
    ASSERT_TRUE(SendMessageW(list_, LVM_DELETECOLUMN, 0, 0));
    EXPECT_EQ(sorter_->SortColumn(), 2);
    EXPECT_EQ(sorter_->ColumnSortType(0), SortInteger);
    ASSERT_TRUE(SendMessageW(list_, LVM_DELETECOLUMN, 2, 0));
    EXPECT_EQ(sorter_->SortColumn(), -1);
    EXPECT_EQ(sorter_->ColumnSortType(2), SortText);  // the former column 3
    EXPECT_EQ(sorter_->ColumnSortType(4), SortNone);  // beyond the four left
    // A deletion the list refuses changes nothing.
    EXPECT_FALSE(SendMessageW(list_, LVM_DELETECOLUMN, 9, 0));
    EXPECT_EQ(sorter_->ColumnSortType(3), SortText);
}

TEST_F(SortedEntryListTest, DestroyingTheListLetsGoOfIt) {
    HWND old = list_;
    EXPECT_EQ(ListViewSorter::AttachedTo(old), sorter_.get());
    DestroyWindow(old);
    list_ = nullptr;
    EXPECT_EQ(sorter_->List(), nullptr);
    EXPECT_FALSE(sorter_->SortByColumn(0, false));
    // Free again for another list.
    HWND next = CreateList(parent_->get());
    EXPECT_TRUE(sorter_->AttachToList(next));
    EXPECT_EQ(ListViewSorter::AttachedTo(next), sorter_.get());
    EXPECT_FALSE(sorter_->AttachToList(next));
    DestroyWindow(next);
}

// A procedure put in front of the sorter's, as another component would.
WNDPROC g_behindFront = nullptr;
int g_frontMessages = 0;
LRESULT CALLBACK FrontProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    ++g_frontMessages;
    return CallWindowProcW(g_behindFront, w, m, wp, lp);
}

TEST_F(SortedEntryListTest, ASorterThatEndsBeforeItsListGivesTheListItsProcedureBack) {
    auto listProc = [](HWND list) { return GetWindowLongPtrW(list, GWLP_WNDPROC); };
    HWND plain = CreateList(parent_->get());
    const LONG_PTR own = listProc(plain);
    auto sorter = std::make_unique<ListViewSorter>(ListViewSorter::MarkMode::HeaderSortFlags);
    ASSERT_TRUE(sorter->AttachToList(plain));
    EXPECT_NE(listProc(plain), own);
    sorter.reset();
    EXPECT_EQ(listProc(plain), own);
    EXPECT_EQ(ListViewSorter::AttachedTo(plain), nullptr);

    // With another procedure in front, the sorter's stays in the chain and
    // passes everything on to the list.
    sorter = std::make_unique<ListViewSorter>(ListViewSorter::MarkMode::HeaderSortFlags);
    ASSERT_TRUE(sorter->AttachToList(plain));
    g_behindFront = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(plain, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FrontProc)));
    sorter.reset();
    EXPECT_EQ(listProc(plain), reinterpret_cast<LONG_PTR>(FrontProc));
    EXPECT_EQ(ListViewSorter::AttachedTo(plain), nullptr);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 50;
    EXPECT_EQ(SendMessageW(plain, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)), 0);
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.lParam = 42;
    EXPECT_EQ(SendMessageW(plain, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
    EXPECT_EQ(SendMessageW(plain, LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_GT(g_frontMessages, 0);
    // No second sorter while the first one's procedure is still in the chain.
    ListViewSorter again(ListViewSorter::MarkMode::HeaderSortFlags);
    EXPECT_FALSE(again.AttachToList(plain));
    DestroyWindow(plain);
}

// ---- the bitmap marks --------------------------------------------------------

HBITMAP SolidBitmap(COLORREF colour) {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT r{0, 0, 8, 8};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(memory, &r, brush);
    DeleteObject(brush);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    COLORREF c = GetPixel(memory, x, y);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return c;
}

TEST_F(SortedEntryListTest, BitmapMarksGiveThePreviousColumnBackExactlyWhatItHad) {
    Build(ListViewSorter::MarkMode::Bitmaps);
    AddEntries(4);
    RefillList(false);
    // Column 0 carries the mark from the start; columns 1 and 2 have looks of their own.
    HBITMAP own = SolidBitmap(RGB(10, 200, 30));
    HDITEMW looks{};
    looks.mask = HDI_FORMAT | HDI_BITMAP;
    looks.fmt = HDF_CENTER | HDF_STRING | HDF_BITMAP;
    looks.hbm = own;
    SendMessageW(HeaderOf(list_), HDM_SETITEMW, 2, reinterpret_cast<LPARAM>(&looks));
    looks.fmt = HDF_LEFT | HDF_STRING | HDF_IMAGE;
    looks.hbm = nullptr;
    SendMessageW(HeaderOf(list_), HDM_SETITEMW, 1, reinterpret_cast<LPARAM>(&looks));
    const HDITEMW before1 = HeaderItem(list_, 1), before2 = HeaderItem(list_, 2);

    ASSERT_TRUE(sorter_->MarkBitmap(false));
    ASSERT_TRUE(sorter_->MarkBitmap(true));
    EXPECT_NE(sorter_->MarkBitmap(false), sorter_->MarkBitmap(true));
    EXPECT_EQ(HeaderItem(list_, 0).hbm, sorter_->MarkBitmap(false));

    ClickHeader(list_, 1);
    HDITEMW marked = HeaderItem(list_, 1);
    EXPECT_EQ(marked.fmt, (before1.fmt & ~HDF_IMAGE) | HDF_BITMAP | HDF_BITMAP_ON_RIGHT);
    EXPECT_EQ(marked.hbm, sorter_->MarkBitmap(false));
    ClickHeader(list_, 1);  // same column, other direction: the image swaps
    EXPECT_EQ(HeaderItem(list_, 1).hbm, sorter_->MarkBitmap(true));

    ClickHeader(list_, 2);
    EXPECT_EQ(HeaderItem(list_, 1).fmt, before1.fmt);
    EXPECT_EQ(HeaderItem(list_, 1).hbm, before1.hbm);
    EXPECT_EQ(HeaderItem(list_, 2).hbm, sorter_->MarkBitmap(false));
    EXPECT_EQ(HeaderItem(list_, 2).fmt, before2.fmt | HDF_BITMAP_ON_RIGHT);

    ClickHeader(list_, 0);
    EXPECT_EQ(HeaderItem(list_, 2).fmt, before2.fmt);
    EXPECT_EQ(HeaderItem(list_, 2).hbm, own);
    EXPECT_EQ(HeaderItem(list_, 0).hbm, sorter_->MarkBitmap(false));
    EXPECT_EQ(SortFlags(list_, 0), 0);  // no header arrows in this mode
    TearDown();
    DeleteObject(own);
}

TEST_F(SortedEntryListTest, DrawnArrowsPointTheirWayAndFollowANewButtonColour) {
    Build(ListViewSorter::MarkMode::Bitmaps, 0);  // no shell images: drawn arrows
    HBITMAP up = sorter_->MarkBitmap(false), down = sorter_->MarkBitmap(true);
    ASSERT_TRUE(up);
    ASSERT_TRUE(down);
    BITMAP info{};
    GetObjectW(up, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 15);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE);
    // Up: wide at the bottom (row 8), a point at the top (row 4).
    EXPECT_EQ(PixelOf(up, 3, 8), shadow);
    EXPECT_EQ(PixelOf(up, 3, 5), face);
    EXPECT_EQ(PixelOf(down, 3, 5), shadow);
    EXPECT_EQ(PixelOf(down, 3, 8), face);
    EXPECT_EQ(PixelOf(up, 0, 0), face);
    EXPECT_EQ(PixelOf(up, 15, 14), face);

    // A change of the non-client metrics builds them again and marks the column anew.
    SendMessageW(list_, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
    EXPECT_TRUE(sorter_->MarkBitmap(false));
    EXPECT_EQ(HeaderItem(list_, 0).hbm, sorter_->MarkBitmap(false));
    EXPECT_EQ(HeaderItem(list_, 0).fmt & (HDF_BITMAP | HDF_BITMAP_ON_RIGHT), HDF_BITMAP | HDF_BITMAP_ON_RIGHT);
}

// ---- the sort types over the platform's parsing and collation -----------------

// "漢" repeated: 2 bytes each.
std::wstring Kanji(int count) { return std::wstring(static_cast<size_t>(count), L'\u6F22'); }

// A list of one column of literal texts, item i's data 1000 + i, with the
// sorter attached and the column's type set.
HWND OneColumnList(HWND parent, ListViewSorter& sorter, SortType type, const std::vector<std::wstring>& cells) {
    HWND list = CreateList(parent, false);
    EXPECT_TRUE(sorter.AttachToList(list));
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    sorter.SetColumnSortType(0, type);
    for (size_t i = 0; i < cells.size(); ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<wchar_t*>(cells[i].c_str());
        item.lParam = static_cast<LPARAM>(1000 + i);
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    return list;
}

// The same column in an owner-data list: the test keeps the rows, row i's
// data 1000 + i at the start.
class OneColumnRows final : public OwnedRows {
public:
    explicit OneColumnRows(const std::vector<std::wstring>& cells) : cells_(cells) {
        for (size_t i = 0; i < cells.size(); ++i) data_.push_back(static_cast<intptr_t>(1000 + i));
    }
    int RowCount() override { return static_cast<int>(data_.size()); }
    intptr_t RowData(int row) override { return data_[static_cast<size_t>(row)]; }
    void SetRowData(int row, intptr_t data) override { data_[static_cast<size_t>(row)] = data; }
    void RowText(int row, int, std::u16string& text) override {
        const std::wstring& cell = cells_[static_cast<size_t>(data_[static_cast<size_t>(row)] - 1000)];
        text.assign(cell.begin(), cell.end());
    }
    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> texts;
        for (intptr_t d : data_) texts.push_back(cells_[static_cast<size_t>(d - 1000)]);
        return texts;
    }

private:
    std::vector<std::wstring> cells_;
    std::vector<intptr_t> data_;
};

TEST(ListViewSorterTypes, EachTypeParsesAndComparesItsTexts) {
    struct Case {
        SortType type;
        std::vector<std::wstring> cells;
        std::vector<std::wstring> ascending;
    } const cases[] = {
        {SortInteger, {L"10", L"9", L"", L"2", L"-3", L"x"}, {L"-3", L"", L"x", L"2", L"9", L"10"}},
        {SortReal, {L"2.5", L"10", L"", L"-0.5", L"2.25"}, {L"-0.5", L"", L"2.25", L"2.5", L"10"}},
        {SortDecimal, {L"100.5", L"", L"-7", L"20", L"100.25"}, {L"-7", L"", L"20", L"100.25", L"100.5"}},
        {SortDate, {L"2024/01/05", L"2023/12/31", L"", L"2024/01/04"}, {L"", L"2023/12/31", L"2024/01/04", L"2024/01/05"}},
        {SortTime, {L"13:05:00", L"9:30:00", L"", L"13:04:59"}, {L"", L"9:30:00", L"13:04:59", L"13:05:00"}},
        {SortDateTime,
         {L"2024/01/05 10:00:00", L"2024/01/05 9:00:00", L"2023/01/01 23:00:00"},
         {L"2023/01/01 23:00:00", L"2024/01/05 9:00:00", L"2024/01/05 10:00:00"}},
        {SortText, {L"b", L"B", L"a", L"い", L"あ"}, {L"a", L"b", L"B", L"あ", L"い"}},
        {SortTextIgnoreCase, {L"B", L"a", L"b", L"A"}, {L"a", L"A", L"B", L"b"}},
        {SortUnordered, {L"c", L"a", L"b"}, {L"c", L"a", L"b"}},
        // The first two are equal in their first 31 Shift-JIS bytes: they
        // compare equal and keep their order. The third's key ends before
        // "あ", which does not fit whole, so it sorts as its 30-byte prefix.
        {SortText,
         {Kanji(15) + L"a" + L"zz", Kanji(15) + L"a" + L"aa", Kanji(15) + L"\u3042", Kanji(14) + L"b"},
         {Kanji(14) + L"b", Kanji(15) + L"\u3042", Kanji(15) + L"a" + L"zz", Kanji(15) + L"a" + L"aa"}},
    };
    TestWindow parent(SortParentProc, WS_OVERLAPPEDWINDOW, 0, 0, 400, 300);
    for (const Case& c : cases) {
        ListViewSorter sorter(ListViewSorter::MarkMode::HeaderSortFlags);
        HWND list = OneColumnList(parent.get(), sorter, c.type, c.cells);
        ASSERT_TRUE(sorter.SortByColumn(0, false)) << c.type;
        EXPECT_EQ(ColumnTexts(list, 0), c.ascending) << c.type;
        // Each item kept its own data.
        for (int row = 0; row < RowCount(list); ++row) {
            LVITEMW item{};
            item.mask = LVIF_PARAM;
            item.iItem = row;
            SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            std::wstring text = CellText(list, row, 0);
            size_t original = 0;
            while (original < c.cells.size() && c.cells[original] != text) ++original;
            EXPECT_EQ(item.lParam, static_cast<LPARAM>(1000 + original)) << c.type << " row " << row;
        }
        DestroyWindow(list);

        // An owner-data list sorts its owner's rows by the same rules.
        ListViewSorter ownedSorter(ListViewSorter::MarkMode::HeaderSortFlags);
        HWND owned = CreateList(parent.get());
        ASSERT_TRUE(ownedSorter.AttachToList(owned));
        LVCOLUMNW column{};
        column.mask = LVCF_WIDTH;
        column.cx = 100;
        SendMessageW(owned, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        ownedSorter.SetColumnSortType(0, c.type);
        OneColumnRows rows(c.cells);
        ownedSorter.SetOwnedRows(&rows);
        SendMessageW(owned, LVM_SETITEMCOUNT, c.cells.size(), 0);
        ASSERT_TRUE(ownedSorter.SortByColumn(0, false)) << c.type;
        EXPECT_EQ(rows.Texts(), c.ascending) << c.type << " in an owner-data list";
        DestroyWindow(owned);
    }
}

TEST(ListViewSorterTypes, AColumnThatDoesNotSortLeavesTheListAsItIs) {
    TestWindow parent(SortParentProc, WS_OVERLAPPEDWINDOW, 0, 0, 400, 300);
    ListViewSorter sorter(ListViewSorter::MarkMode::HeaderSortFlags);
    HWND list = OneColumnList(parent.get(), sorter, SortNone, {L"b", L"a"});
    g_heard.clear();
    ClickHeader(list, 0);
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<std::wstring>{L"b", L"a"}));
    EXPECT_EQ(sorter.SortColumn(), -1);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"click 0"}));
    DestroyWindow(list);
}

// ---- the program's own sorter at exit ------------------------------------------

// The program's sorter lives as long as the process. Lists it is attached to
// may still be there when the objects of static lifetime are destroyed at
// exit; the sorter must still find them then and let go of them. A child
// process of this test program, started on this one test, attaches the
// sorter, then exits with the list still there; an exit handler registered
// before the sorter first attached runs after everything the attaching made.
constexpr wchar_t kSorterExitChild[] = L"YOMIX_SORTER_EXIT_CHILD";
HWND g_exitList = nullptr;

void CheckSorterAtExit() {
    if (ListViewSorter::AttachedTo(g_exitList) != &g_listViewSorter) std::_Exit(3);
    DestroyWindow(g_exitList);
    if (g_listViewSorter.List() || ListViewSorter::AttachedTo(g_exitList)) std::_Exit(4);
    std::_Exit(0);
}

[[noreturn]] void RunSorterExitChild() {
    std::atexit(CheckSorterAtExit);
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    g_exitList = CreateList(parent);
    if (!g_exitList || !g_listViewSorter.AttachToList(g_exitList)) std::_Exit(2);
    std::exit(1);  // CheckSorterAtExit gives the answer
}

TEST(ProgramSorter, StillLetsGoOfItsListWhenTheProgramEnds) {
    if (GetEnvironmentVariableW(kSorterExitChild, nullptr, 0) > 0) RunSorterExitChild();
    wchar_t self[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=ProgramSorter.*";
    // Wine fills freed heap blocks when it checks the heap, so that a table
    // used after its destruction no longer answers.
    SetEnvironmentVariableW(kSorterExitChild, L"1");
    SetEnvironmentVariableW(L"WINEDEBUG", L"warn+heap");
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child{};
    BOOL started = CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child);
    SetEnvironmentVariableW(kSorterExitChild, nullptr);
    SetEnvironmentVariableW(L"WINEDEBUG", L"-all");
    ASSERT_TRUE(started);
    EXPECT_EQ(WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    EXPECT_EQ(code, 0u) << "2: not attached, 3: the sorter's list forgotten at exit, 4: not let go at exit";
}

}  // namespace
