// Figures of the main window's entry list at the dictionary's largest size,
// 30000 entries, with the program's own main window, list, sorter and store:
// a refill of the list, a sort by "キー文字列", and the delete command on
// 1000 scattered rows. Each is run a few times and printed as the fastest,
// the median and the slowest run in milliseconds.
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
    RefillList(false);
    UpdateWindow(g_app.mainWindow);
    Pump();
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
