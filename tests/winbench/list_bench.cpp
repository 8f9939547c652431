// Figures of the main window's entry list at the dictionary's largest size,
// 30000 entries, with the program's own main window, list, sorter and store:
// a refill of the list, a sort by "キー文字列", and the delete command on
// 1000 scattered rows. Each is run a few times and printed as the fastest,
// the median and the slowest run in milliseconds. The refill and the sort run
// in the same way on a list that holds a copy of every row (each row an item
// whose texts the list asks for, as the entry list was before it kept only an
// index of its own), with the same sorter; the ratios and the memory the
// copies take compare the two within one run.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/app_state_win32.h"
#include "app/main_window_win32.h"
#include "dict/data_file.h"
#include "dict/entry_store.h"
#include "listview/list_sorter_win32.h"
#include "entrylist/entry_list_sorting_win32.h"
#include "entrylist/entry_list_win32.h"
#include "entrylist/list_commands_win32.h"
#include "text/wintext_win32.h"

namespace {

constexpr int kEntries = 30000;
constexpr int kDeleted = 1000;
constexpr int kRuns = 5;

double NowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::string Kanji(int n) {
    int code = 0x8C80 + n % 64;  // first-level kanji with valid second bytes
    return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// Distinct keys of three or four kanji in no particular order, readings of 4
// to 12 hiragana, flags of every kind.
std::string DataFileText() {
    std::string text(DataFileHeader);
    for (int i = 0; i < kEntries; ++i) {
        int k = static_cast<int>((static_cast<long long>(i) * 7919) % kEntries);
        text += std::to_string(i % 4) + "\t" + Kanji(k) + Kanji(k / 64) + Kanji(k / 4096);
        if (k % 3 == 0) text += Kanji(k / 7);
        text += "\t";
        for (int c = 0; c < 4 + i % 9; ++c) text += std::string{'\x82', static_cast<char>(0xA0 + (i + c) % 80)};
        text += "\r\n";
    }
    return text;
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Report(const char* what, std::vector<double> runs, double goalMs) {
    std::sort(runs.begin(), runs.end());
    std::printf("%-52s min %7.1f ms  median %7.1f ms  max %7.1f ms  (%zu runs", what, runs.front(), runs[runs.size() / 2],
                runs.back(), runs.size());
    if (goalMs > 0)
        std::printf(", goal %.0f ms)\n", goalMs);
    else
        std::printf(")\n");
}

// The delete command asks first. The question box is answered as soon as it
// is active, and the time of the delete starts when the box has gone.
double g_boxGone = 0;
LRESULT CALLBACK AnswerBoxes(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE || code == HCBT_DESTROYWND) {
        auto window = reinterpret_cast<HWND>(wParam);
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (lstrcmpW(name, L"#32770") == 0) {
            if (code == HCBT_ACTIVATE)
                PostMessageW(window, WM_COMMAND, IDOK, 0);
            else
                g_boxGone = NowMs();
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool LoadStore(const std::string& path) {
    if (g_app.store) {
        SendMessageW(g_app.listView, LVM_DELETEALLITEMS, 0, 0);
        DestroyEntryStore(g_app.store);
    }
    g_app.store = CreateEntryStore(kEntries, 50, StoreCallbacks{});
    return g_app.store && g_app.store->Load(path.c_str()) && g_app.store->Count() == kEntries;
}

int Rows() { return static_cast<int>(SendMessageW(g_app.listView, LVM_GETITEMCOUNT, 0, 0)); }

void SelectScattered(int count) {
    HWND list = g_app.listView;
    int rows = Rows();
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    for (int i = 0; i < count; ++i) {
        // Spread over the whole list, the first and the last row included.
        int row = static_cast<int>(static_cast<long long>(i) * (rows - 1) / (count - 1));
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
}

// The list as it was: an item per row holding the entry as its data, every
// text asked for with LVN_GETDISPINFOW, in a window of its own.
LRESULT CALLBACK CopiedRowsParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        const Entry* entry = reinterpret_cast<const Entry*>(info->item.lParam);
        if (!entry || !(info->item.mask & LVIF_TEXT)) return 0;
        thread_local std::wstring text;
        switch (info->item.iSubItem) {
        case 0: text = std::to_wstring(entry->usageOrder); break;
        case 1: text = ToWide(entry->key); break;
        case 2: text = ToWide(entry->ruby); break;
        case 3: text = (entry->flags & FlagDirect) ? L"○" : L" "; break;
        default: text = (entry->flags & FlagEveryTime) ? L"○" : L" "; break;
        }
        info->item.pszText = text.data();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

struct CopiedRowsList {
    HWND parent = nullptr;
    HWND list = nullptr;
    ListViewSorter sorter{ListViewSorter::MarkMode::HeaderSortFlags};

    bool Create() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = CopiedRowsParent;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"YomixBenchCopiedRows";
        RegisterClassW(&wc);
        parent = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                               WS_CHILD | WS_VISIBLE | LVS_SHOWSELALWAYS | LVS_REPORT, 0, 0, 580, 360, parent, nullptr,
                               wc.hInstance, nullptr);
        if (!list || !sorter.AttachToList(list)) return false;
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        InsertListColumns(list);
        StartEntryListSorting(list);
        ShowWindow(parent, SW_SHOW);
        return true;
    }

    // The refill as it was: an item and four text callbacks per row with
    // redrawing off, then the sort again unless it is the usage order.
    void Refill(EntryStore* store) {
        SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        {
            StoreLockGuard guard(store);
            uint32_t usage = 1;
            int row = 0;
            for (Entry* e = store->Head(); e; e = e->next) {
                e->usageOrder = usage++;
                LVITEMW item{};
                item.mask = LVIF_TEXT | LVIF_PARAM;
                item.iItem = row++;
                item.pszText = LPSTR_TEXTCALLBACKW;
                item.lParam = reinterpret_cast<LPARAM>(e);
                int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
                LVITEMW sub{};
                sub.pszText = LPSTR_TEXTCALLBACKW;
                for (sub.iSubItem = 1; sub.iSubItem < 5; ++sub.iSubItem)
                    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
            }
        }
        if (sorter.SortColumn() != 0 || sorter.Descending()) sorter.SortByColumn(sorter.SortColumn(), sorter.Descending());
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    }
};

// The private bytes the process committed (PagefileUsage: Windows counts
// the same as PrivateUsage, Wine fills in only the former).
double PrivateMb() {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
    return static_cast<double>(memory.PagefileUsage) / 1048576.0;
}

double Median(std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

void Ratio(const char* what, const std::vector<double>& now, const std::vector<double>& before) {
    std::printf("%-52s %.1f ms against %.1f ms: %.2f of the list with a copy of every row\n", what, Median(now),
                Median(before), Median(now) / Median(before));
}

}  // namespace

int wmain() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"yomix_winbench_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring dataPath = folder + L"\\YomixData.tsv";
    std::ofstream(dataPath.c_str(), std::ios::binary) << DataFileText();
    const std::string path = ToSjis(dataPath);

    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    g_settings.maxDataSave = kEntries;
    CreateMainWindow(GetModuleHandleW(nullptr));
    if (!g_app.mainWindow || !g_app.listView || !LoadStore(path)) {
        std::fprintf(stderr, "winbench: no main window or no data\n");
        return 1;
    }
    ShowWindow(g_app.mainWindow, SW_SHOW);
    const double beforeRows = PrivateMb();
    RefillList(false);
    UpdateWindow(g_app.mainWindow);
    Pump();
    const double ownRows = PrivateMb() - beforeRows;
    std::printf("entries %d, rows %d, header marks by %s\n", static_cast<int>(g_app.store->Count()), Rows(),
                g_listViewSorter.UsesHeaderSortFlags() ? "the header's own arrows" : "bitmaps");

    // Refill (F5) under the start-up sort, column 0 ascending, which re-sorts
    // the refilled rows; then the same under the sort by key.
    std::vector<double> refill, refillByKey, paint, sortKey, deletes;
    for (int run = 0; run < kRuns; ++run) {
        double start = NowMs();
        RefillList(true);
        refill.push_back(NowMs() - start);
        start = NowMs();
        UpdateWindow(g_app.listView);
        paint.push_back(NowMs() - start);
        Pump();
    }
    for (int run = 0; run < kRuns; ++run) {
        double start = NowMs();
        g_listViewSorter.SortByColumn(1, run % 2 != 0);
        sortKey.push_back(NowMs() - start);
        Pump();
    }
    for (int run = 0; run < kRuns; ++run) {
        double start = NowMs();
        RefillList(true);
        refillByKey.push_back(NowMs() - start);
        Pump();
    }

    // The same on the list with a copy of every row, and what the copies take.
    CopiedRowsList copied;
    if (!copied.Create()) {
        std::fprintf(stderr, "winbench: no list for the copied rows\n");
        return 1;
    }
    std::vector<double> copiedRefill, copiedSortKey, copiedRefillByKey;
    const double beforeCopies = PrivateMb();
    copied.Refill(g_app.store);
    UpdateWindow(copied.list);
    Pump();
    const double copies = PrivateMb() - beforeCopies;
    for (int run = 0; run < kRuns; ++run) {
        double start = NowMs();
        copied.Refill(g_app.store);
        copiedRefill.push_back(NowMs() - start);
        UpdateWindow(copied.list);
        Pump();
    }
    for (int run = 0; run < kRuns; ++run) {
        double start = NowMs();
        copied.sorter.SortByColumn(1, run % 2 != 0);
        copiedSortKey.push_back(NowMs() - start);
        Pump();
    }
    for (int run = 0; run < kRuns; ++run) {
        double start = NowMs();
        copied.Refill(g_app.store);
        copiedRefillByKey.push_back(NowMs() - start);
        Pump();
    }
    SendMessageW(copied.list, LVM_DELETEALLITEMS, 0, 0);

    HHOOK hook = SetWindowsHookExW(WH_CBT, AnswerBoxes, nullptr, GetCurrentThreadId());
    for (int run = 0; run < 3; ++run) {
        if (!LoadStore(path)) return 1;
        RefillList(true);
        SelectScattered(kDeleted);
        if (SendMessageW(g_app.listView, LVM_GETSELECTEDCOUNT, 0, 0) != kDeleted) return 1;
        g_boxGone = 0;
        DeleteSelectedEntries(g_app.mainWindow);
        double end = NowMs();
        if (g_boxGone == 0 || Rows() != kEntries - kDeleted || g_app.store->Count() != kEntries - kDeleted) {
            std::fprintf(stderr, "winbench: the delete did not remove %d rows\n", kDeleted);
            return 1;
        }
        deletes.push_back(end - g_boxGone);
        Pump();
    }
    UnhookWindowsHookEx(hook);

    Report("refill, sorted by usage (F5)", refill, 200);
    Report("refill, sorted by key", refillByKey, 200);
    Report("paint after refill (not part of the goal)", paint, 0);
    Report("sort by the key column", sortKey, 300);
    Report("delete 1000 scattered rows (DeleteSelectedEntries)", deletes, 300);
    Report("the list with a copy of every row: refill by usage", copiedRefill, 0);
    Report("the list with a copy of every row: sort by key", copiedSortKey, 0);
    Report("the list with a copy of every row: refill by key", copiedRefillByKey, 0);
    Ratio("refill, sorted by usage (F5)", refill, copiedRefill);
    Ratio("sort by the key column", sortKey, copiedSortKey);
    Ratio("refill, sorted by key", refillByKey, copiedRefillByKey);
    std::printf("private bytes of the %d rows: %.1f MB in the index, %.1f MB as copies in the list\n", kEntries, ownRows,
                copies);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory)))
        std::printf("this benchmark's peak working set: %.1f MB\n", static_cast<double>(memory.PeakWorkingSetSize) / 1048576.0);

    SendMessageW(g_app.listView, LVM_DELETEALLITEMS, 0, 0);
    DestroyEntryStore(g_app.store);
    g_app.store = nullptr;
    DeleteFileW(dataPath.c_str());
    RemoveDirectoryW(folder.c_str());
    // The main window is left for the process's end: destroying it would
    // write the window placement beside the benchmark.
    std::fflush(stdout);
    ExitProcess(0);
}
