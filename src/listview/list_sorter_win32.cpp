#include "listview/list_sorter_win32.h"

#include <oleauto.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <vector>

ListViewSorter g_listViewSorter;

namespace {

// The lists whose procedure the sorter's has taken, each with its sorter and
// the list's own procedure. Only the lists' own thread (the main thread)
// attaches, detaches and looks up. The table is never destroyed: sorters with
// static lifetime let go of their lists in their destructors, and a list
// destroyed at exit still calls the sorter's procedure, both possibly after
// the other objects of static lifetime are gone.
struct Attachment {
    HWND list;
    ListViewSorter* sorter;  // null once it has let go while still in the chain
    WNDPROC listProc;
};
std::vector<Attachment>& Attachments() {
    static auto* attachments = new std::vector<Attachment>;
    return *attachments;
}

Attachment* FindAttachment(HWND list) {
    for (Attachment& a : Attachments())
        if (a.list == list) return &a;
    return nullptr;
}

void ForgetList(HWND list) {
    auto& all = Attachments();
    all.erase(std::remove_if(all.begin(), all.end(), [&](const Attachment& a) { return a.list == list; }), all.end());
}

constexpr UINT kInsertColumnA = 0x101B;  // LVM_INSERTCOLUMNA
constexpr UINT kInsertColumnW = 0x1061;  // LVM_INSERTCOLUMNW

// Version 6 of the common controls draws sort arrows in header items itself.
bool CommonControlsDrawSortArrows() {
    HMODULE library = LoadLibraryW(L"comctl32.dll");
    if (!library) return false;
    using GetVersion = HRESULT(CALLBACK*)(DLLVERSIONINFO*);
    auto getVersion = reinterpret_cast<GetVersion>(reinterpret_cast<void (*)()>(GetProcAddress(library, "DllGetVersion")));
    DLLVERSIONINFO info{};
    info.cbSize = sizeof(info);
    bool drawsArrows = getVersion && SUCCEEDED(getVersion(&info)) && info.dwMajorVersion >= 6;
    FreeLibrary(library);
    return drawsArrows;
}

// The parses use the user's default locale; SortParseFlags adds "no user
// overrides" and the date types' own flag.
bool Parse(SortType type, wchar_t* text, SortValue& value) {
    const ULONG flags = SortParseFlags(type);
    switch (type) {
    case SortInteger: {
        LONG v = 0;
        if (FAILED(VarI4FromStr(text, LOCALE_USER_DEFAULT, flags, &v))) return false;
        value.integer = v;
        return true;
    }
    case SortReal: return SUCCEEDED(VarR8FromStr(text, LOCALE_USER_DEFAULT, flags, &value.real));
    case SortDecimal: {
        DECIMAL d{};
        if (FAILED(VarDecFromStr(text, LOCALE_USER_DEFAULT, flags, &d))) return false;
        static_assert(sizeof(d) == sizeof(value.decimal.bytes));
        std::memcpy(value.decimal.bytes, &d, sizeof(d));
        return true;
    }
    case SortDateTime:
    case SortDate:
    case SortTime: return SUCCEEDED(VarDateFromStr(text, LOCALE_USER_DEFAULT, flags, &value.real));
    default: return false;
    }
}

}  // namespace

ListViewSorter::ListViewSorter(MarkMode mode, unsigned options)
    : useHeaderSortFlags_(mode == MarkMode::Detect ? CommonControlsDrawSortArrows() : mode == MarkMode::HeaderSortFlags),
      options_(options) {}

ListViewSorter::~ListViewSorter() {
    // A sorter that ends before its list (only ever a test's) lets go first.
    if (list_) Detach();
    sort_.ReleaseTypes();
    DeleteMarkBitmaps();
}

bool ListViewSorter::AttachToList(HWND list) {
    if (!list || list_ || FindAttachment(list)) return false;
    auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(list, GWLP_WNDPROC));
    if (!previous) return false;
    // Ready before the procedure changes: the list's next message comes here.
    previousProc_ = previous;
    list_ = list;
    Attachments().push_back(Attachment{list, this, previous});
    if (!SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListViewSorter::WindowProc))) {
        ForgetList(list);
        list_ = nullptr;
        return false;
    }
    return true;
}

ListViewSorter* ListViewSorter::AttachedTo(HWND list) {
    Attachment* a = list ? FindAttachment(list) : nullptr;
    return a ? a->sorter : nullptr;
}

LRESULT ListViewSorter::CallList(UINT message, WPARAM wParam, LPARAM lParam) const {
    return CallWindowProcW(previousProc_, list_, message, wParam, lParam);
}

// Gives the list its own procedure back. When someone has put another
// procedure in front of the sorter's meanwhile, that one still calls the
// sorter's, which from now on passes every message straight on.
void ListViewSorter::Detach() {
    auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(list_, GWLP_WNDPROC));
    if (current == &ListViewSorter::WindowProc) {
        SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
        ForgetList(list_);
    } else if (Attachment* a = FindAttachment(list_)) {
        a->sorter = nullptr;
    }
    list_ = nullptr;
    ownedRows_ = nullptr;  // they were that list's
}

LRESULT CALLBACK ListViewSorter::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Attachment* a = FindAttachment(window);
    if (!a) return DefWindowProcW(window, message, wParam, lParam);  // cannot happen: every list here is recorded
    ListViewSorter* sorter = a->sorter;
    if (!sorter) {
        WNDPROC listProc = a->listProc;
        if (message == WM_NCDESTROY) ForgetList(window);
        return CallWindowProcW(listProc, window, message, wParam, lParam);
    }
    LRESULT result = 0;
    if (message != WM_NCDESTROY) {
        if (sorter->HandleMessage(window, message, wParam, lParam, result)) return result;
        return sorter->CallList(message, wParam, lParam);
    }
    // The window's last message: the list handles it, then the sorter lets go.
    result = sorter->CallList(message, wParam, lParam);
    sorter->Detach();
    ForgetList(window);
    sorter->OnLastMessage(window);
    return result;
}

bool ListViewSorter::HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case kInsertColumnA:
    case kInsertColumnW:
        result = CallList(message, wParam, lParam);
        if (result != -1) sort_.ColumnInserted(static_cast<int>(result));
        return true;
    case LVM_DELETECOLUMN:
        result = CallList(message, wParam, lParam);
        if (result) sort_.ColumnDeleted(static_cast<int>(wParam));
        return true;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHEADERW*>(lParam);
        if (header && (header->hdr.code == HDN_ITEMCLICKA || header->hdr.code == HDN_ITEMCLICKW))
            HandleHeaderClick(header->iItem, header->iButton);
        return false;
    }
    case WM_SETREDRAW:
        redrawOn_ = wParam != FALSE;
        return false;
    case WM_SETTINGCHANGE:
        // Drawn arrows take the new button colours.
        if (wParam == SPI_SETNONCLIENTMETRICS && !useHeaderSortFlags_ && markBitmaps_[0] && markBitmaps_[1]) {
            BuildMarkBitmaps();
            if (sort_.SortColumn() != -1) ShowSortMark(sort_.SortColumn());
        }
        return false;
    default: return false;
    }
}

void ListViewSorter::OnLastMessage(HWND) {}

void ListViewSorter::HandleHeaderClick(int column, int button) {
    int previous = -1;
    if (!sort_.HeaderClick(*this, column, button, previous)) return;
    NMSORTCHANGED changed{};
    changed.hdr.hwndFrom = list_;
    changed.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list_));
    changed.hdr.code = kSortChangedCode;
    changed.newColumn = column;
    changed.previousColumn = previous;
    SendMessageW(GetParent(list_), WM_NOTIFY, changed.hdr.idFrom, reinterpret_cast<LPARAM>(&changed));
}

bool ListViewSorter::SortByColumn(int column, bool descending) {
    if (!list_) return false;
    return sort_.SortByColumn(*this, column, descending);
}

void ListViewSorter::ShowSortMark(int column) { sort_.ShowSortMark(*this, column); }

int ListViewSorter::ItemCount() {
    if (ownedRows_) return ownedRows_->RowCount();
    return static_cast<int>(CallList(LVM_GETITEMCOUNT, 0, 0));
}

intptr_t ListViewSorter::ItemData(int item) {
    if (ownedRows_) return ownedRows_->RowData(item);
    LVITEMW lv{};
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    if (!CallList(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lv))) return 0;
    return lv.lParam;
}

void ListViewSorter::SetItemData(int item, intptr_t data) {
    if (ownedRows_) {
        ownedRows_->SetRowData(item, data);
        return;
    }
    LVITEMW lv{};
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    lv.lParam = data;
    CallList(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&lv));
}

void ListViewSorter::CellText(int item, int column, std::u16string& text) {
    if (ownedRows_) {
        ownedRows_->RowText(item, column, text);
        return;
    }
    // 31 Shift-JIS bytes never take more than 62 UTF-16 units.
    wchar_t buffer[64] = {};
    LVITEMW lv{};
    lv.iSubItem = column;
    lv.pszText = buffer;
    lv.cchTextMax = 64;
    auto length =
        static_cast<size_t>(CallList(LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
    if (length >= 64) length = wcsnlen(buffer, 63);
    text.assign(buffer, buffer + length);
}

int CALLBACK ListViewSorter::CompareItems(LPARAM a, LPARAM b, LPARAM how) {
    return CompareSortItems(a, b, *reinterpret_cast<const SortComparison*>(how));
}

bool ListViewSorter::SortItems(const SortComparison& how) {
    if (!ownedRows_)
        return CallList(LVM_SORTITEMS, reinterpret_cast<WPARAM>(&how),
                        reinterpret_cast<LPARAM>(&ListViewSorter::CompareItems)) != 0;
    // The owner's rows are sorted as the list would sort its items, with the
    // same comparison of their records, each looked up once; rows that compare
    // equal keep their order.
    struct Row {
        intptr_t data;
        const SortRecord* record;
    };
    std::vector<Row> rows(static_cast<size_t>(ownedRows_->RowCount()));
    for (size_t i = 0; i < rows.size(); ++i) {
        intptr_t data = ownedRows_->RowData(static_cast<int>(i));
        rows[i] = {data, how.index ? how.index->Find(data) : reinterpret_cast<const SortRecord*>(data)};
    }
    std::stable_sort(rows.begin(), rows.end(), [&how](const Row& a, const Row& b) {
        return a.record && b.record && CompareSortRecords(*a.record, *b.record, how) < 0;
    });
    ownedRows_->BeforeReorder();
    for (size_t i = 0; i < rows.size(); ++i) ownedRows_->SetRowData(static_cast<int>(i), rows[i].data);
    ownedRows_->AfterReorder();
    InvalidateRect(list_, nullptr, TRUE);
    return true;
}

bool ListViewSorter::ParseValue(SortType type, const std::u16string& text, SortValue& value) {
    std::wstring wide(text.begin(), text.end());
    return Parse(type, wide.data(), value);
}

int ListViewSorter::CompareText(const SortTextValue& a, const SortTextValue& b, bool ignoreCase) const {
    // The units are UTF-16 code units, which is what wchar_t holds on Windows.
    return OrderFromCollation(CompareStringW(LOCALE_USER_DEFAULT, ignoreCase ? NORM_IGNORECASE : 0,
                                             reinterpret_cast<const wchar_t*>(a.units), a.length,
                                             reinterpret_cast<const wchar_t*>(b.units), b.length));
}

int ListViewSorter::CompareDecimal(const SortDecimalValue& a, const SortDecimalValue& b) const {
    DECIMAL x, y;
    std::memcpy(&x, a.bytes, sizeof(x));
    std::memcpy(&y, b.bytes, sizeof(y));
    return OrderFromDecimalCompare(VarDecCmp(&x, &y));
}

void ListViewSorter::ShowWaitCursor() {
    previousCursor_ = SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));  // IDC_WAIT
}

void ListViewSorter::RestoreCursor() { SetCursor(previousCursor_); }

// Each change of an item's data repaints it; a sort changes every item's
// twice, so the list repaints once at the end instead. A sort while the owner
// has redrawing off (a refill) leaves it off.
void ListViewSorter::BeginDataChanges() {
    redrawHeld_ = redrawOn_;
    if (redrawHeld_) CallList(WM_SETREDRAW, FALSE, 0);
}

void ListViewSorter::EndDataChanges() {
    if (!redrawHeld_) return;
    redrawHeld_ = false;
    CallList(WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
}
