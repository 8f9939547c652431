// The entry list's rows against a real list-view control and a real store.
#include "entrylist/entry_list_win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/app_state_win32.h"
#include "dict/entry_store.h"
#include "entrylist/entry_commit_win32.h"
#include "entrylist/filter_dialog_win32.h"
#include "list_cells.h"
#include "shell_test_support.h"
#include "text/wintext_win32.h"

namespace {

using shelltest::PumpUntil;
using shelltest::TestWindow;

// Stands in for the main window: answers the list's text requests and takes
// the row updates that other threads hand over.
LRESULT CALLBACK ListParentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // The list view keeps no cell text of its own here. It asks its parent through WM_NOTIFY
    // whenever a cell is read or drawn, so without this branch the Text() and Keys() helpers would
    // find no texts.
    if (m == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lp);
        if (header->code == LVN_GETDISPINFOW) {
            HandleListDisplayInfo(reinterpret_cast<NMLVDISPINFOW*>(lp));
            return 0;
        }
    }
    LRESULT result = 0;
    // A true return means the message was one of the entry list's own and result holds the answer.
    // Everything else falls through to the default procedure.
    if (HandleEntryListMessage(m, wp, lp, result)) return result;
    return DefWindowProcW(w, m, wp, lp);
}

class EntryListTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent_ = std::make_unique<TestWindow>(ListParentProc, WS_OVERLAPPEDWINDOW, 0, 0, 600, 400);
        list_ = listcells::CreateEntryListView(parent_->get(), 500, 300);
        ASSERT_TRUE(list_);
        InsertListColumns(list_);
        store_ = CreateEntryStore(30000, 50, StoreCallbacks{});
        ASSERT_TRUE(store_);
        savedMaxDataSave_ = g_settings.maxDataSave;
        g_app.listView = list_;
        g_app.store = store_;
    }
    void TearDown() override {
        SetListSearch(SearchText{});
        if (list_) SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
        g_app.listView = nullptr;
        g_app.store = nullptr;
        g_settings.maxDataSave = savedMaxDataSave_;
        if (store_) DestroyEntryStore(store_);
        parent_.reset();
    }

    // Links a new entry at the head, as a dialog's OK does.
    Entry* AddEntry(const char* key, const char* ruby, int flags = 0) {
        // NewEntry only makes the entry and Add links it. Since each goes in at the head, adding
        // a, b, c gives the order c, b, a that the tests below expect.
        Entry* e = store_->NewEntry(flags, key, ruby);
        EXPECT_TRUE(store_->Add(e, true, false));
        return e;
    }

    int Rows() const { return listcells::RowCount(list_); }
    std::wstring Text(int row, int column) const { return listcells::CellText(list_, row, column); }
    Entry* RowEntry(int row) const { return listcells::RowEntry(list_, row); }
    std::vector<std::wstring> Keys() const { return listcells::ColumnTexts(list_, 1); }

    std::vector<std::wstring> SelectedKeys() const {
        std::vector<std::wstring> keys;
        for (Entry* e : SelectedEntries()) keys.push_back(ToWide(e->key));
        return keys;
    }

    void Select(int row, bool on) {
        LVITEMW item{};
        // The mask limits the change to the selection bit. Other rows keep their state, so two
        // calls can leave two rows selected.
        item.stateMask = LVIS_SELECTED;
        item.state = on ? LVIS_SELECTED : 0;
        SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }

    std::unique_ptr<TestWindow> parent_;
    HWND list_ = nullptr;
    EntryStore* store_ = nullptr;
    unsigned savedMaxDataSave_ = 0;
};

// The widths are the unscaled ones, equal to FreshStartAt(96), so this test holds at 96 DPI only.
// At 144 the first column would be 120, not 80.
TEST_F(EntryListTest, ColumnsInOrderWithTheirHeadersWidthsAndAlignment) {
    struct {
        const wchar_t* header;
        int width;
        int format;
    } const expected[] = {
        {L"使用順", 80, LVCFMT_RIGHT}, {L"キー文字列", 128, LVCFMT_LEFT}, {L"ルビ文字列", 128, LVCFMT_LEFT},
        {L"直接出力", 64, LVCFMT_CENTER}, {L"毎回入力", 64, LVCFMT_CENTER},
    };
    HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 5);
    for (int i = 0; i < 5; ++i) {
        wchar_t text[64] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.pszText = text;
        column.cchTextMax = 64;
        ASSERT_TRUE(SendMessageW(list_, LVM_GETCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column)));
        EXPECT_STREQ(text, expected[i].header) << i;
        EXPECT_EQ(column.cx, expected[i].width) << i;
        // The format can carry other bits beside the alignment, so only the justify bits are
        // compared.
        EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, expected[i].format) << i;
    }
}

TEST_F(EntryListTest, RefillShowsEveryEntryInUsageOrderWithItsTexts) {
    // Keys and rubies are Shift-JIS bytes. The second byte of this key is 0x5C, the code of a
    // backslash, and it must still come out as half of one character.
    AddEntry("\x95\x5C", "\x82\xD0\x82\xE5\x82\xA4", 0);                        // 表 ひょう
    AddEntry("\x8A\xBF\x8E\x9A", "\x82\xA9\x82\xF1\x82\xB6", FlagDirect);      // 漢字 かんじ
    AddEntry("\x90\x55\x89\xBC\x96\xBC", "", FlagEveryTime | FlagDirect);      // 振仮名, no ruby
    // The extra bit 0x40 must not show in either flag column. Added last, this entry is at the
    // head and gets usage number 1, while the first one added gets 4.
    AddEntry("abc", "ABC", FlagEveryTime | 0x40);
    RefillList(false);
    ASSERT_EQ(Rows(), 4);
    struct Row {
        const wchar_t* texts[5];
    } const rows[] = {
        {{L"1", L"abc", L"ABC", L" ", L"○"}},
        {{L"2", L"振仮名", L"", L"○", L"○"}},
        {{L"3", L"漢字", L"かんじ", L"○", L" "}},
        {{L"4", L"表", L"ひょう", L" ", L" "}},
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(Text(r, c), rows[r].texts[c]) << "row " << r << " column " << c;
    // Every row carries its entry, and the usage numbers were counted.
    int row = 0;
    for (Entry* e = store_->Head(); e; e = e->next, ++row) {
        EXPECT_EQ(RowEntry(row), e);
        EXPECT_EQ(e->usageOrder, static_cast<uint32_t>(row + 1));
    }
}

TEST_F(EntryListTest, TextsFollowTheEntryWithoutARefill) {
    Entry* e = AddEntry("abc", "old");
    RefillList(false);
    ASSERT_EQ(Text(0, 2), L"old");
    // Three bytes are the two of the character and the terminating null, which fit over "old". The
    // list is told nothing, so the new text can only appear because cells are asked for anew at
    // each reading.
    memcpy(e->ruby, "\x90\x56", 3);  // 新
    e->flags = FlagDirect;
    EXPECT_EQ(Text(0, 2), L"新");
    EXPECT_EQ(Text(0, 3), L"○");
}

TEST_F(EntryListTest, RefillRebuildsFromScratchEitherWay) {
    AddEntry("a", "1");
    AddEntry("b", "2");
    RefillList(false);
    AddEntry("c", "3");
    // A refill that appended to the two rows already there would end with five rows instead of
    // three.
    RefillList(true);
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"c", L"b", L"a"}));
    RefillList(false);
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"c", L"b", L"a"}));
    EXPECT_EQ(Text(2, 0), L"3");
}

TEST_F(EntryListTest, NewEntryRowGoesOnTopAndRenumbers) {
    AddEntry("a", "1");
    AddEntry("b", "2");
    RefillList(false);
    Entry* c = AddEntry("c", "3");
    InsertNewEntryRow(c);
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"c", L"b", L"a"}));
    EXPECT_EQ(Text(0, 0), L"1");
    EXPECT_EQ(Text(1, 0), L"2");
    EXPECT_EQ(Text(2, 0), L"3");
    EXPECT_EQ(RowEntry(0), c);
}

TEST_F(EntryListTest, NewEntryBeyondMaxDataSaveEvictsTheLeastRecentlyUsed) {
    g_settings.maxDataSave = 3;
    AddEntry("a", "1");
    AddEntry("b", "2");
    AddEntry("c", "3");
    RefillList(false);
    // The fourth entry exceeds the limit of 3, so the one at the tail, a, must leave both the
    // store and the list.
    Entry* d = AddEntry("d", "4");
    InsertNewEntryRow(d);
    EXPECT_EQ(store_->Count(), 3u);
    EXPECT_EQ(store_->Find("a", false), nullptr);
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"d", L"c", L"b"}));
    // At the limit exactly nothing goes.
    g_settings.maxDataSave = 4;
    // The store holds d, c, b at this point, so e makes exactly 4.
    Entry* e = AddEntry("e", "5");
    InsertNewEntryRow(e);
    EXPECT_EQ(store_->Count(), 4u);
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"e", L"d", L"c", L"b"}));
}

TEST_F(EntryListTest, EvictionOfAnEntryWithoutRowStillRemovesItFromTheStore) {
    g_settings.maxDataSave = 2;
    AddEntry("old", "x");
    SetListSearch(SearchText{"k"});  // the search hides "old"
    RefillList(false);
    ASSERT_EQ(Rows(), 0);
    Entry* b = AddEntry("k1", "2");
    InsertNewEntryRow(b);
    Entry* c = AddEntry("k2", "3");
    InsertNewEntryRow(c);
    EXPECT_EQ(store_->Count(), 2u);
    EXPECT_EQ(store_->Find("old", false), nullptr);
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"k2", L"k1"}));
    SetListSearch(SearchText{});
}

TEST_F(EntryListTest, UsedEntryMovesToTheTop) {
    AddEntry("a", "1");
    AddEntry("b", "2");
    AddEntry("c", "3");
    RefillList(false);
    // Looking the entry up with true and then moving its row is the sequence for a used entry. The
    // dialog thread further down does the same.
    Entry* a = store_->Find("a", true);
    ASSERT_TRUE(a);
    EXPECT_TRUE(MoveEntryRowToTop(a));
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"a", L"c", L"b"}));
    EXPECT_EQ(Text(0, 0), L"1");
    EXPECT_EQ(Text(1, 0), L"2");
    EXPECT_EQ(Text(2, 0), L"3");
    EXPECT_EQ(Rows(), 3);
    // Already on top: stays, nothing doubles.
    EXPECT_TRUE(MoveEntryRowToTop(a));
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"a", L"c", L"b"}));
}

TEST_F(EntryListTest, MoveOfAnEntryWithoutRowIsRefused) {
    AddEntry("a", "1");
    RefillList(false);
    Entry* b = AddEntry("b", "2");  // linked, but never given a row
    // False reports only that there was no row to move. The numbering still ran, and b, linked at
    // the head, became 1.
    EXPECT_FALSE(MoveEntryRowToTop(b));
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"a"}));
    EXPECT_EQ(b->usageOrder, 1u);  // renumbered all the same
}

TEST_F(EntryListTest, SingleSelectedEntryOnlyForExactlyOneRow) {
    AddEntry("a", "1");
    AddEntry("b", "2");
    AddEntry("c", "3");
    RefillList(false);
    EXPECT_EQ(SingleSelectedEntry(), nullptr);
    Select(1, true);
    EXPECT_EQ(SingleSelectedEntry(), store_->Find("b", false));
    // Rows 1 and 2 are now both selected, which needs a list that allows multiple selection.
    // Otherwise a alone would be selected and returned.
    Select(2, true);
    EXPECT_EQ(SingleSelectedEntry(), nullptr);
}

// Conversion dialogs' threads commit, new keys and known ones, while the
// main thread keeps refilling the list and reading its texts: the rows must
// end up matching the store one to one, every row a live entry, and nobody
// may wait for ever.
TEST_F(EntryListTest, CommitsFromAnotherThreadInterleaveWithRefills) {
    g_settings.maxDataSave = 40;
    for (int i = 0; i < 20; ++i) AddEntry(("seed" + std::to_string(i)).c_str(), "s");
    RefillList(false);
    std::atomic<bool> done{false};
    std::thread dialogThread([&] {
        for (int i = 0; i < 150; ++i) {
            std::string key = "k" + std::to_string(i % 60);
            std::string ruby = "r" + std::to_string(i);
            CommitDialogEntry(store_->NewEntry(0, key.c_str(), ruby.c_str()), EntryCommit::FromEditor);
        }
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] {
        RefillList(true);
        for (int row = 0; row < Rows(); ++row) Text(row, 2);
        return done.load();
    }, 60000));
    dialogThread.join();
    PumpUntil([] { return true; });

    EXPECT_EQ(store_->Count(), 40u);
    std::set<Entry*> linked;
    for (Entry* e = store_->Head(); e; e = e->next) linked.insert(e);
    std::set<Entry*> shown;
    for (int row = 0; row < Rows(); ++row) {
        Entry* e = RowEntry(row);
        EXPECT_TRUE(linked.count(e)) << "row " << row << " points at no linked entry";
        EXPECT_TRUE(shown.insert(e).second) << "row " << row << " shows an entry twice";
    }
    EXPECT_EQ(shown.size(), linked.size());
    EXPECT_EQ(Text(0, 1), L"k29");
    EXPECT_EQ(Text(0, 2), L"r149");
}

// The list reads stored entries on its own thread; a dialog on another thread
// must not rewrite one meanwhile. Its change waits for the list's thread.
TEST_F(EntryListTest, ADialogThreadsChangeReachesTheEntryOnlyOnTheListsThread) {
    Entry* stored = AddEntry("known", "old", FlagEveryTime);
    AddEntry("other", "x");
    RefillList(false);
    ASSERT_EQ(Keys(), (std::vector<std::wstring>{L"other", L"known"}));
    std::atomic<bool> done{false};
    std::thread dialogThread([&] {
        CommitDialogEntry(store_->NewEntry(FlagDirect, "known", "new reading"), EntryCommit::FromEditor);
        done = true;
    });
    // While the list's thread takes no message, nothing of the entry changes.
    for (int i = 0; i < 30; ++i) {
        Sleep(10);
        EXPECT_STREQ(stored->ruby, "old");
        EXPECT_EQ(stored->flags, FlagEveryTime);
    }
    EXPECT_FALSE(done.load());
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }, 10000));
    dialogThread.join();
    EXPECT_STREQ(stored->ruby, "new reading");
    EXPECT_EQ(stored->flags, FlagDirect);
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"known", L"other"})) << "the used entry moves to the top";
    EXPECT_EQ(Text(0, 2), L"new reading");
    EXPECT_EQ(store_->Count(), 2u);
}

TEST_F(EntryListTest, ARefillAskedForOnAnotherThreadRunsOnTheListsThread) {
    AddEntry("a", "1");
    RefillList(false);
    AddEntry("b", "2");
    std::thread saver([] { RefillList(false); });  // a background save took over changes
    saver.join();
    EXPECT_EQ(Rows(), 1) << "nothing changed on the other thread";
    PumpUntil([&] { return Rows() == 2; }, 5000);
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"b", L"a"}));
}

// The selection belongs to entries, not to row numbers: rows that move keep
// theirs.
TEST_F(EntryListTest, TheSelectionStaysWithItsEntriesWhenRowsMove) {
    for (const char* key : {"a", "b", "c", "d"}) AddEntry(key, "r");
    RefillList(false);
    ASSERT_EQ(Keys(), (std::vector<std::wstring>{L"d", L"c", L"b", L"a"}));
    Select(1, true);
    Select(3, true);
    ASSERT_EQ(SelectedKeys(), (std::vector<std::wstring>{L"c", L"a"}));
    InsertNewEntryRow(AddEntry("e", "r"));
    EXPECT_EQ(SelectedKeys(), (std::vector<std::wstring>{L"c", L"a"}));
    ASSERT_TRUE(MoveEntryRowToTop(store_->Find("a", true)));
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"a", L"e", L"d", L"c", L"b"}));
    EXPECT_EQ(SelectedKeys(), (std::vector<std::wstring>{L"a", L"c"}));
    // An evicted entry's row goes with its selection.
    g_settings.maxDataSave = 5;
    Select(4, true);
    InsertNewEntryRow(AddEntry("f", "r"));
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"f", L"a", L"e", L"d", L"c"}));
    EXPECT_EQ(SelectedKeys(), (std::vector<std::wstring>{L"a", L"c"}));
}

// Typing on in the search box only narrows: the rows keep their order and
// their selection. Any other change (a shorter text) rebuilds the rows, and
// the filter view still applies on top.
TEST_F(EntryListTest, TheSearchCutsRowsDownByKeyOrRuby) {
    AddEntry("\x8A\xBF\x8E\x9A", "\x82\xA9\x82\xF1\x82\xB6");  // 漢字 かんじ
    AddEntry("\x8E\x9A\x96\x8B", "\x82\xB6\x82\xDC\x82\xAD", FlagDirect);  // 字幕 じまく
    AddEntry("\x95\xB6\x8E\x9A", "\x82\xE0\x82\xB6");  // 文字 もじ
    AddEntry("abc", "\x82\xA9");  // abc か
    RefillList(false);
    ASSERT_EQ(Rows(), 4);
    // 字 is in three keys; じ in three rubies.
    SetListSearch(SearchText{"\x8E\x9A"});
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"文字", L"字幕", L"漢字"}));
    SetListSearch(SearchText{"\x8E\x9A\x96\x8B"});  // 字幕
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"字幕"}));
    SetListSearch(SearchText{"\x8E\x9A"});
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"文字", L"字幕", L"漢字"}));
    SetListSearch(SearchText{"\x82\xA9"});  // か: by ruby
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"abc", L"漢字"}));
    Select(1, true);
    SetListSearch(SearchText{"\x82\xA9\x82\xF1"});  // かん
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"漢字"}));
    EXPECT_EQ(SelectedKeys(), (std::vector<std::wstring>{L"漢字"})) << "narrowing keeps the selection";
    // The filter view and the search together; usage numbers count every entry.
    g_filter = FilterState{};
    g_filter.directOn = 1;
    SetListShowAll(false);
    SetListSearch(SearchText{"\x82\xB6"});  // じ
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"字幕"}));
    EXPECT_EQ(Text(0, 0), L"3");
    SetListShowAll(true);
    g_filter = FilterState{};
    SetListSearch(SearchText{"\x82\xB6", false});  // a text with no Shift-JIS form
    EXPECT_EQ(Rows(), 0);
    // A new entry the search hides gets no row; one it shows goes on top.
    SetListSearch(SearchText{"\x82\xB6"});
    InsertNewEntryRow(AddEntry("x", "y"));
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"文字", L"字幕", L"漢字"}));
    InsertNewEntryRow(AddEntry("z", "\x82\xB6"));
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"z", L"文字", L"字幕", L"漢字"}));
    SetListSearch(SearchText{});
    EXPECT_EQ(Rows(), 6);
}

TEST_F(EntryListTest, RowUpdateHandedOverForAnEntryNoLongerLinkedIsDropped) {
    AddEntry("a", "1");
    RefillList(false);
    Entry* gone = store_->NewEntry(0, "z", "9");  // never linked
    // Starts at 1 so that the 0 expected below must have been written by the handler. The handler
    // still returns true, because a dropped update counts as handled.
    LRESULT result = 1;
    EXPECT_TRUE(HandleEntryListMessage(MsgMoveEntryRowToTop, 0, reinterpret_cast<LPARAM>(gone), result));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(HandleEntryListMessage(MsgInsertNewEntryRow, 0, reinterpret_cast<LPARAM>(gone), result));
    EXPECT_EQ(Keys(), (std::vector<std::wstring>{L"a"}));
    // The entry was never linked, so the test itself has to give it back to the store.
    store_->Discard(gone);
}

}  // namespace
