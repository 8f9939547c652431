#include "list_test_support.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/app_state_win32.h"
#include "app/main_window_win32.h"
#include "app/store_callbacks_win32.h"
#include "dict/entry_store.h"
#include "list_cells.h"
#include "entrylist/entry_list_sorting_win32.h"
#include "entrylist/entry_list_win32.h"
#include "entrylist/filter_dialog_win32.h"
#include "entrylist/list_commands_win32.h"
#include "entrylist/search_box_win32.h"
#include "res/resource.h"
#include "text/wintext_win32.h"

namespace listtest {

namespace {

constexpr DWORD kDriverTimeoutMs = 20000;

// The search covers the whole desktop, so the process id keeps out a dialog with the same caption
// in another process.
bool IsOwnVisible(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid == GetCurrentProcessId() && IsWindowVisible(window);
}

// param is the vector to fill. Returning TRUE keeps the enumeration going; buttons and statics
// without text add nothing.
BOOL CALLBACK CollectTexts(HWND child, LPARAM param) {
    wchar_t cls[16] = {};
    GetClassNameW(child, cls, 16);
    std::wstring text = GetWindowTextWide(child);
    if (lstrcmpiW(cls, L"Static") == 0 && !text.empty())
        reinterpret_cast<std::vector<std::wstring>*>(param)->push_back(text);
    return TRUE;
}

// The program's procedure, except for what belongs to the shell's end of
// the run.
LRESULT CALLBACK StandInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // DefWindowProcW destroys the window on WM_CLOSE and agrees to WM_QUERYENDSESSION.
    if (message == WM_CLOSE || message == WM_QUERYENDSESSION || message == WM_DESTROY)
        return DefWindowProcW(window, message, wParam, lParam);
    return MainWindowProc(window, message, wParam, lParam);
}

// Rebuilds the number a data file holds from the two check columns; anything but ○ counts as off.
std::wstring FlagsOf(const std::wstring& direct, const std::wstring& everyTime) {
    int flags = (direct == L"○" ? FlagDirect : 0) | (everyTime == L"○" ? FlagEveryTime : 0);
    return std::to_wstring(flags);
}

}  // namespace

HWND FindOwnDialog(const wchar_t* caption) {
    // Passing the last hit back in resumes the search behind it, so several dialogs with one
    // caption are tried in turn.
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", caption); w;
         w = FindWindowExW(nullptr, w, L"#32770", caption))
        if (IsOwnVisible(w)) return w;
    return nullptr;
}

DialogDriver::DialogDriver(std::wstring caption, std::function<void(HWND)> script)
    : caption_(std::move(caption)), script_(std::move(script)) {
    thread_ = std::thread([this] {
        DWORD start = GetTickCount();
        // The unsigned difference stays right even when the tick count wraps round to zero.
        while (!stop_ && GetTickCount() - start < kDriverTimeoutMs) {
            if (HWND dialog = FindOwnDialog(caption_.c_str())) {
                script_(dialog);
                // Set after the script has returned, so true means that it ran to its end.
                ran_ = true;
                return;
            }
            Sleep(20);
        }
    });
}

// Destroying a std::thread that is still joinable would end the program; Finish joins it.
DialogDriver::~DialogDriver() { Finish(); }

bool DialogDriver::Finish() {
    // This ends only the waiting. A script already running is waited for, and a second call just
    // returns the same answer.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return ran_;
}

void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// The edit field of a control: itself, or the edit inside a combo box, also
// one nested in an extended combo box.
HWND EditOf(HWND control) {
    if (HWND edit = FindWindowExW(control, nullptr, L"Edit", nullptr)) return edit;
    if (HWND combo = FindWindowExW(control, nullptr, L"ComboBox", nullptr))
        if (HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr)) return edit;
    return control;
}

void Type(HWND dialog, int id, const std::wstring& text) {
    HWND control = EditOf(GetDlgItem(dialog, id));
    // Selecting everything first makes the replacement cover the old text.
    SendMessageW(control, EM_SETSEL, 0, -1);
    SendMessageW(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void PostCommand(HWND dialog, int id) {
    // Posted, so the driver goes on at once even if the command opens another modal box.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool IsChecked(HWND dialog, int id) { return SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool WaitUntilGone(const wchar_t* caption, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (FindOwnDialog(caption)) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(20);
    }
    return true;
}

// GetFocus would see only the calling thread. If the query fails, the zeroed structure gives null.
HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

bool FocusComesTo(HWND window, HWND control) {
    DWORD start = GetTickCount();
    while (FocusOf(window) != control && GetTickCount() - start < kDriverTimeoutMs) Sleep(10);
    // Asks once more, so that a focus arriving at the last moment still counts.
    return FocusOf(window) == control;
}

shelltest::SeenBox AnswerNextBox(int button) {
    shelltest::SeenBox seen;
    // One start time serves both waits, so finding the box and seeing it close share the 20
    // seconds.
    DWORD start = GetTickCount();
    HWND box = nullptr;
    while (!(box = FindOwnDialog(L"Yomix")) && GetTickCount() - start < kDriverTimeoutMs) Sleep(20);
    if (!box) return seen;
    seen.seen = true;
    seen.caption = L"Yomix";
    // The texts are read before the button is posted, since the box may be gone right after.
    EnumChildWindows(box, CollectTexts, reinterpret_cast<LPARAM>(&seen.texts));
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
    while (IsWindow(box) && GetTickCount() - start < kDriverTimeoutMs) Sleep(20);
    return seen;
}

std::vector<std::wstring> FileRows(const std::string& path) {
    // Binary mode leaves the CR LF pairs intact for the search below.
    std::ifstream in(std::filesystem::path(ToWide(path)), std::ios::binary);
    std::wstring text = ToWide(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    std::vector<std::wstring> rows;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(L"\r\n", at);
        // A last row without a line break counts too: in "a\r\nb" the ends are 1 and 4, and the
        // next start, 6, stops the loop.
        if (end == std::wstring::npos) end = text.size();
        rows.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    if (!rows.empty()) rows.erase(rows.begin());  // the header
    return rows;
}

void WriteDataFile(const std::string& path, std::initializer_list<const wchar_t*> rows) {
    std::wstring text = L"フラグ\tキー文字列\tルビ文字列\r\n";
    for (const wchar_t* row : rows) text += std::wstring(row) + L"\r\n";
    std::string bytes = ToSjis(text);
    std::ofstream out(std::filesystem::path(ToWide(path)), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

MainWindowStandIn::MainWindowStandIn(unsigned maxDataSave) {
    g_settings.maxDataSave = maxDataSave;
    DestroyEntryStore(g_app.store);
    g_app.store = CreateEntryStore(maxDataSave, g_settings.maxStringLen, MainWindowStoreCallbacks());
    SetListShowAll(true);
    g_filter = FilterState{};
    SetListSearch(SearchText{});
    g_listUndo = ListUndo{};

    HINSTANCE instance = GetModuleHandleW(nullptr);
    // Registered once per process, as a second registration under the same name would fail.
    static const ATOM atom = [instance] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = StandInProc;
        wc.hInstance = instance;
        wc.lpszClassName = L"YomixListTestMain";
        return RegisterClassExW(&wc);
    }();
    // Window and list stay null then, which the destructor allows for.
    if (!atom) return;
    window_ = CreateWindowExW(0, L"YomixListTestMain", L"Yomix", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 600,
                              400, nullptr, LoadMenuW(instance, MAKEINTRESOURCEW(IDR_MAIN_MENU)), instance, nullptr);
    list_ = listcells::CreateEntryListView(window_, 580, 340);
    sorter_.AttachToList(list_);
    InsertListColumns(list_);
    StartEntryListSorting(list_);
    g_app.mainWindow = window_;
    g_app.listView = list_;
    CreateSearchBox(window_, list_);
}

MainWindowStandIn::~MainWindowStandIn() {
    SetListSearch(SearchText{});
    // No row may outlive the store's entries.
    if (list_) SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
    // Destroyed here in the body, while sorter_ is still alive; the members go afterwards, scope_
    // last.
    if (window_) DestroyWindow(window_);
    SetListShowAll(true);
    g_filter = FilterState{};
    g_listUndo = ListUndo{};
}

EntryStore* MainWindowStandIn::store() const { return g_app.store; }

void MainWindowStandIn::Start(std::initializer_list<const wchar_t*> rows) {
    WriteDataFile(DataPath(), rows);
    // A failed assertion leaves only this function: the list stays unfilled and the calling test
    // runs on.
    ASSERT_TRUE(store()->Load(DataPath().c_str()));
    RefillList(false);
}

// Returns only when the handler has finished, so a driver for a dialog it opens must be started
// beforehand.
void MainWindowStandIn::Command(int id) { SendMessageW(window_, WM_COMMAND, static_cast<WPARAM>(id), 0); }

int MainWindowStandIn::Rows() const { return listcells::RowCount(list_); }

std::wstring MainWindowStandIn::Text(int row, int column) const { return listcells::CellText(list_, row, column); }

Entry* MainWindowStandIn::RowEntry(int row) const { return listcells::RowEntry(list_, row); }

std::vector<std::wstring> MainWindowStandIn::Keys() const { return listcells::ColumnTexts(list_, 1); }

// Follows the store's own chain, so the order may differ from Keys() once the list is sorted.
std::vector<std::wstring> MainWindowStandIn::StoreKeys() const {
    std::vector<std::wstring> keys;
    for (const Entry* e = store()->Head(); e; e = e->next) keys.push_back(ToWide(e->key));
    return keys;
}

// The form matches FileRows, so the two can be compared directly.
std::vector<std::wstring> MainWindowStandIn::ShownRows() const {
    std::vector<std::wstring> rows;
    for (int row = 0; row < Rows(); ++row)
        rows.push_back(FlagsOf(Text(row, 3), Text(row, 4)) + L"\t" + Text(row, 1) + L"\t" + Text(row, 2));
    return rows;
}

bool MainWindowStandIn::UsageCountsDown() const {
    // Row 0 must say 1. An empty list passes.
    for (int row = 0; row < Rows(); ++row)
        if (Text(row, 0) != std::to_wstring(row + 1)) return false;
    return true;
}

void MainWindowStandIn::Select(std::initializer_list<int> rows) {
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED;
    // Index -1 addresses all rows, and a zero state under the mask clears their selection but
    // leaves the focus mark alone.
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    for (int row : rows) {
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
}

std::wstring MainWindowStandIn::Title() const { return GetWindowTextWide(window_); }

}  // namespace listtest
