#include "listview/list_sorter_win32.h"

#include <oleauto.h>
#include <shlwapi.h>

#include <cstring>

ListViewSorter g_listViewSorter;

namespace {

// Marks the sorter's subclass among any others the list may have.
constexpr UINT_PTR kSubclassId = 0x59534F52;
// The window property that names a list's sorter.
constexpr wchar_t kSorterProperty[] = L"YomixListViewSorter";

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
    if (list_) {
        RemoveWindowSubclass(list_, SubclassProc, kSubclassId);
        RemovePropW(list_, kSorterProperty);
    }
    sort_.ReleaseTypes();
    DeleteMarkBitmaps();
}

bool ListViewSorter::AttachToList(HWND list) {
    if (!list || list_) return false;
    if (!SetWindowSubclass(list, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) return false;
    if (!SetPropW(list, kSorterProperty, this)) {
        RemoveWindowSubclass(list, SubclassProc, kSubclassId);
        return false;
    }
    list_ = list;
    return true;
}

ListViewSorter* ListViewSorter::AttachedTo(HWND list) {
    return list ? static_cast<ListViewSorter*>(GetPropW(list, kSorterProperty)) : nullptr;
}

LRESULT CALLBACK ListViewSorter::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR self) {
    auto* sorter = reinterpret_cast<ListViewSorter*>(self);
    LRESULT result = 0;
    if (message != WM_NCDESTROY) {
        if (sorter->HandleMessage(window, message, wParam, lParam, result)) return result;
        return DefSubclassProc(window, message, wParam, lParam);
    }
    // The window's last message: the list handles it, then the sorter lets go.
    result = DefSubclassProc(window, message, wParam, lParam);
    RemoveWindowSubclass(window, SubclassProc, kSubclassId);
    RemovePropW(window, kSorterProperty);
    sorter->list_ = nullptr;
    sorter->OnLastMessage(window);
    return result;
}

bool ListViewSorter::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case kInsertColumnA:
    case kInsertColumnW:
        result = DefSubclassProc(window, message, wParam, lParam);
        if (result != -1) sort_.ColumnInserted(static_cast<int>(result));
        return true;
    case LVM_DELETECOLUMN:
        result = DefSubclassProc(window, message, wParam, lParam);
        if (result) sort_.ColumnDeleted(static_cast<int>(wParam));
        return true;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHEADERW*>(lParam);
        if (header && (header->hdr.code == HDN_ITEMCLICKA || header->hdr.code == HDN_ITEMCLICKW))
            HandleHeaderClick(header->iItem, header->iButton);
        return false;
    }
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

int ListViewSorter::ItemCount() { return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }

intptr_t ListViewSorter::ItemData(int item) {
    LVITEMW lv{};
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    if (!SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lv))) return 0;
    return lv.lParam;
}

void ListViewSorter::SetItemData(int item, intptr_t data) {
    LVITEMW lv{};
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    lv.lParam = data;
    SendMessageW(list_, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&lv));
}

void ListViewSorter::CellText(int item, int column, std::u16string& text) {
    // 31 Shift-JIS bytes never take more than 62 UTF-16 units.
    wchar_t buffer[64] = {};
    LVITEMW lv{};
    lv.iSubItem = column;
    lv.pszText = buffer;
    lv.cchTextMax = 64;
    auto length = static_cast<size_t>(
        SendMessageW(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
    if (length >= 64) length = wcsnlen(buffer, 63);
    text.assign(buffer, buffer + length);
}

int CALLBACK ListViewSorter::CompareItems(LPARAM a, LPARAM b, LPARAM how) {
    return CompareSortRecords(*reinterpret_cast<const SortRecord*>(a), *reinterpret_cast<const SortRecord*>(b),
                              *reinterpret_cast<const SortComparison*>(how));
}

bool ListViewSorter::SortItems(const SortComparison& how) {
    return SendMessageW(list_, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&how),
                        reinterpret_cast<LPARAM>(&ListViewSorter::CompareItems)) != 0;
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
