// ListViewSorter: makes a report-view list sortable by clicking its column
// headers and marks the sort column in the header. Its window procedure takes
// the list's place, so it sees every message first (column insertions and
// deletions, header clicks) and hands each on to the list's own procedure
// afterwards; it lets go of the list with the window's last message.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "listview/list_sorter.h"

// Sent to the list's parent as WM_NOTIFY after a header click sorted the list.
constexpr UINT kSortChangedCode = static_cast<UINT>(LVN_LAST);  // -199
struct NMSORTCHANGED {
    NMHDR hdr;
    int32_t newColumn;
    int32_t previousColumn;
};

// The rows of an owner-data list (LVS_OWNERDATA), which the list's owner
// keeps: such a list holds no items of its own, so the sorter reads and
// reorders the owner's rows instead. Each row's data tells it from the others.
class OwnedRows {
public:
    virtual int RowCount() = 0;
    virtual intptr_t RowData(int row) = 0;
    virtual void SetRowData(int row, intptr_t data) = 0;
    // The cell's text as the list shows it.
    virtual void RowText(int row, int column, std::u16string& text) = 0;
    // Around a sort's reordering of the rows: the list's selection belongs to
    // row numbers, which the owner carries over to the rows' new places.
    virtual void BeforeReorder() {}
    virtual void AfterReorder() {}

protected:
    ~OwnedRows() = default;
};

class ListViewSorter : private SortableList {
public:
    // How the sort column is marked: the header's own sort arrows (common
    // controls 6 and later), or an arrow bitmap on the right of the header
    // text. Detect asks the common controls for their version.
    enum class MarkMode { Detect, HeaderSortFlags, Bitmaps };
    // Option bit 0: take the arrow bitmaps from the shell when it has them.
    enum : unsigned { OptionShellImages = 1u };

    explicit ListViewSorter(MarkMode mode = MarkMode::Detect, unsigned options = OptionShellImages);
    virtual ~ListViewSorter();
    ListViewSorter(const ListViewSorter&) = delete;
    ListViewSorter& operator=(const ListViewSorter&) = delete;

    // Puts the sorter's window procedure in front of the list's; false when
    // the list is none, the sorter is attached already, a sorter's procedure
    // is in the list's chain already, or the platform refuses.
    bool AttachToList(HWND list);
    HWND List() const { return list_; }
    // An owner-data list's rows, or null for a list of its own items.
    void SetOwnedRows(OwnedRows* rows) { ownedRows_ = rows; }
    // The sorter attached to a list window, or null.
    static ListViewSorter* AttachedTo(HWND list);

    bool SetColumnSortType(int column, SortType type) { return sort_.SetColumnSortType(column, type); }
    SortType ColumnSortType(int column) const { return sort_.ColumnSortType(column); }
    bool SortByColumn(int column, bool descending);
    void ShowSortMark(int column);
    int SortColumn() const { return sort_.SortColumn(); }
    bool Descending() const { return sort_.Descending(); }
    void SetShowWaitCursor(bool on) { sort_.showWaitCursor = on; }

    bool UsesHeaderSortFlags() const { return useHeaderSortFlags_; }
    // The arrow bitmaps of the bitmap mode, once built.
    HBITMAP MarkBitmap(bool descending) const { return markBitmaps_[descending ? 1 : 0]; }

protected:
    // Sees each message of the list before the list does; true when the
    // message has been answered with result, false to let the list handle it.
    // Runs inside the sorter's window procedure, so it may call the list's own
    // procedure through CallList.
    virtual bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Called after the list window's last message, when the sorter has let go.
    virtual void OnLastMessage(HWND formerWindow);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The list's own procedure, for what the sorter passes on or asks itself.
    LRESULT CallList(UINT message, WPARAM wParam, LPARAM lParam) const;
    void Detach();
    static int CALLBACK CompareItems(LPARAM a, LPARAM b, LPARAM how);

    void HandleHeaderClick(int column, int button);
    void BuildMarkBitmaps();
    void DeleteMarkBitmaps();
    void MarkWithFlags(HWND header, int previous, int column, bool descending);
    void MarkWithBitmaps(HWND header, int previous, int column, bool descending);

    // What the sort needs of the list.
    int ItemCount() override;
    intptr_t ItemData(int item) override;
    void SetItemData(int item, intptr_t data) override;
    void CellText(int item, int column, std::u16string& text) override;
    bool SortItems(const SortComparison& how) override;
    bool ParseValue(SortType type, const std::u16string& text, SortValue& value) override;
    int CompareText(const SortTextValue& a, const SortTextValue& b, bool ignoreCase) const override;
    int CompareDecimal(const SortDecimalValue& a, const SortDecimalValue& b) const override;
    void MoveSortMark(int previous, int column, bool descending) override;
    void ShowWaitCursor() override;
    void RestoreCursor() override;
    void BeginDataChanges() override;
    void EndDataChanges() override;

    ListSorter sort_;
    HWND list_ = nullptr;
    OwnedRows* ownedRows_ = nullptr;
    WNDPROC previousProc_ = nullptr;  // the list's procedure before the sorter's
    bool useHeaderSortFlags_;
    unsigned options_;
    HBITMAP markBitmaps_[2] = {};  // ascending, descending
    int savedHeaderFormat_ = 0;    // what the marked column's header held before the mark
    HBITMAP savedHeaderBitmap_ = nullptr;
    HCURSOR previousCursor_ = nullptr;
    // Whether the list's owner has its redrawing on (WM_SETREDRAW passes by
    // here), and whether a sort holds it off meanwhile.
    bool redrawOn_ = true;
    bool redrawHeld_ = false;
};

// The sorter of the main window's entry list.
extern ListViewSorter g_listViewSorter;
