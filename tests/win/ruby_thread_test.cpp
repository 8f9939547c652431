// The dialog and owner tables of the shared block, cancelling every dialog,
// and a ruby dialog that cannot be created.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "base/open_dialogs_win32.h"
#include "rubydlg/ruby_thread_win32.h"
#include "convert_test_support.h"

using namespace converttest;

namespace {

// Real top-level windows, because the tables treat a handle whose window is gone as free. The
// windows belong to the thread that constructs this object, and DestroyWindow works only from that
// thread, so build and drop it on the same one.
struct Windows {
    std::vector<HWND> all;
    explicit Windows(size_t n) {
        for (size_t i = 0; i < n; ++i)
            all.push_back(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
    }
    ~Windows() {
        for (HWND w : all) DestroyWindow(w);
    }
};

// Zero slots are skipped and equal handles collapse, so the size of the result is the number of
// distinct handles in the table, not the number of used slots.
std::set<uint32_t> TableValues(const uint32_t* table) {
    std::set<uint32_t> values;
    for (uint32_t i = 0; i < SharedTableSize; ++i)
        if (table[i]) values.insert(table[i]);
    return values;
}

TEST(DialogTable, ThirtyTwoSlotsAndDeadWindowsCountAsFree) {
    AppStateScope scope;
    // One window more than the table has slots: the last one finds the table full while the others
    // are all alive.
    Windows windows(SharedTableSize + 1);
    for (uint32_t i = 0; i < SharedTableSize; ++i) ASSERT_EQ(RegisterDialog(windows.all[i]), 1) << i;
    HWND extra = windows.all[SharedTableSize];
    EXPECT_EQ(RegisterDialog(extra), 0);
    EXPECT_EQ(TableValues(scope.block.dialogs).count(HwndToShared(extra)), 0u);

    // A dialog destroyed without unregistering leaves a slot that is free again.
    HWND dead = windows.all[5];
    DestroyWindow(dead);
    // The destructor must not pass on the old handle value, which the system may have given to
    // another window by then.
    windows.all[5] = nullptr;
    EXPECT_EQ(RegisterDialog(extra), 1);
    // Slots 0 to 4 and 6 to 31 still hold live windows, so slot 5 is the only place the extra
    // window can go.
    EXPECT_EQ(scope.block.dialogs[5], HwndToShared(extra));

    EXPECT_EQ(UnregisterDialog(extra), 1);
    EXPECT_EQ(scope.block.dialogs[5], 0u);
    EXPECT_EQ(UnregisterDialog(extra), 0);
    EXPECT_EQ(UnregisterDialog(nullptr), 0);
}

TEST(DialogTable, SimultaneousRegistrationsTakeDistinctSlots) {
    AppStateScope scope;
    Windows windows(SharedTableSize);
    for (int round = 0; round < 20; ++round) {
        // The windows live through all rounds, so their entries would still count as taken; each
        // round has to empty the table itself.
        std::memset(scope.block.dialogs, 0, sizeof scope.block.dialogs);
        // A spin barrier: each thread counts it down and spins until it reaches zero, so that all
        // eight start registering at nearly the same moment.
        std::atomic<int> waiting{8};
        std::atomic<int> taken{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                --waiting;
                while (waiting > 0) {
                }
                // Each thread has four windows of its own: thread 0 takes 0 to 3, thread 7 takes
                // 28 to 31. Together they exactly fill the table, so every call must return 1.
                for (int k = 0; k < 4; ++k) taken += RegisterDialog(windows.all[t * 4 + k]);
            });
        }
        for (std::thread& t : threads) t.join();
        ASSERT_EQ(taken.load(), 32) << "round " << round;
        // The sum of results alone would miss two threads writing the same slot; a lost handle
        // shows here as fewer than 32 distinct values.
        ASSERT_EQ(TableValues(scope.block.dialogs).size(), 32u) << "round " << round;
    }
}

TEST(OwnerTable, ClearsOnlyTheFirstEqualEntry) {
    AppStateScope scope;
    Windows windows(3);
    HWND a = windows.all[0], b = windows.all[1], c = windows.all[2];
    scope.block.owners[0] = HwndToShared(a);
    scope.block.owners[1] = HwndToShared(b);
    scope.block.owners[2] = HwndToShared(a);
    EXPECT_EQ(ClearOwnerEntry(a), 1);
    EXPECT_EQ(scope.block.owners[0], 0u);
    EXPECT_EQ(scope.block.owners[2], HwndToShared(a));
    EXPECT_EQ(ClearOwnerEntry(c), 0);
    EXPECT_EQ(ClearOwnerEntry(nullptr), 0);
    EXPECT_EQ(scope.block.owners[1], HwndToShared(b));
    // The second call finds the copy left in slot 2, and the third finds nothing.
    EXPECT_EQ(ClearOwnerEntry(a), 1);
    EXPECT_EQ(ClearOwnerEntry(a), 0);
}

// Stand-ins for open dialogs on a thread of their own; they count the
// cancels they get and close on them as a ruby dialog does.
std::atomic<int> g_cancels{0};

LRESULT CALLBACK CancelCountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && wParam == IDCANCEL && lParam == 0) {
        Sleep(30);  // the sender must wait for this
        ++g_cancels;
        // Leaves the table before the window goes, and both happen before the message returns, so
        // a sender that waits sees the slot already empty.
        UnregisterDialog(window);
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(DialogTable, CancelAllReachesEveryRegisteredDialogAndWaitsForIt) {
    AppStateScope scope;
    // Static, so that the class is registered once per process; registering the same name again
    // would fail when the test is repeated.
    static const ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = CancelCountingProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"YomixCancelCounting";
        return RegisterClassExW(&wc);
    }();
    ASSERT_NE(atom, 0);
    g_cancels = 0;
    std::atomic<int> open{0};
    std::atomic<bool> stop{false};
    std::thread dialogs([&] {
        for (int i = 0; i < 3; ++i) {
            // Created on this thread because a window's messages are handled by the thread that
            // made it; the cancels therefore cross threads.
            HWND w = CreateWindowExW(0, L"YomixCancelCounting", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
            if (RegisterDialog(w)) ++open;
        }
        MSG msg;
        while (!stop) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    });
    while (open < 3) Sleep(1);
    // Nothing waits between this call and the checks: with 30 ms spent in each handler, the count
    // is 3 only if the call returns after all of them.
    CancelAllDialogs();
    EXPECT_EQ(g_cancels.load(), 3);
    EXPECT_TRUE(TableValues(scope.block.dialogs).empty());
    // Set only after the checks, since the other thread must keep pumping for the cancels to be
    // handled.
    stop = true;
    dialogs.join();
}

TEST(RubyDialogRun, DialogThatCannotBeCreatedEndsAsACancel) {
    AppStateScope scope;
    // A module without the dialog template.
    g_app.instance = GetModuleHandleW(L"kernel32.dll");
    Windows windows(1);
    HWND editor = windows.all[0];
    RubyJob job;
    job.entry = g_app.store->NewEntry(0, "\x8A\xBF", "");
    job.targetWindow = editor;
    job.ownerWindow = editor;
    EXPECT_EQ(RunRubyDialog(editor, &job), 0);
    EXPECT_EQ(job.entry, nullptr);       // freed, not left to a dialog that never ran
    EXPECT_EQ(job.outputText, nullptr);
    EXPECT_EQ(CurrentRubyJob(), nullptr);
    EXPECT_EQ(g_app.store->Count(), 0u);
}

}  // namespace
