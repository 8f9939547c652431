// The about box and the help command, run the way the main window runs them:
// its window procedure gets the commands, F1 comes through the main
// accelerator table.
#include "app/about_win32.h"
#include "app/help_win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "base/app_state_win32.h"
#include "base/filesys.h"
#include "app/main_window_win32.h"
#include "res/about_ids.h"
#include "res/resource.h"
#include "shell_test_support.h"
#include "text/wintext_win32.h"
#include "yomix_version.h"

namespace {

using shelltest::PumpUntil;
using shelltest::TestWindow;

// The values of the program's version resource (yomix.rc); its version is
// the project's, the one the build writes into yomix_version.h.
const std::wstring kAboutText =
    L"Yomix ルビ入力支援ツール  Version " + ToWide(YOMIX_VERSION) + L"\r\n\r\nCopyright (c) 2026 The Yomix authors";
const wchar_t kHelpTitle[] = L"Yomix ヘルプ";

// A window that hands its commands to the main window's procedure and keeps
// everything else, above all its destruction, to itself.
LRESULT CALLBACK CommandsToMainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) return MainWindowProc(w, m, wp, lp);
    return DefWindowProcW(w, m, wp, lp);
}

class InstanceScope {
public:
    InstanceScope() : saved_(g_app.instance) { g_app.instance = GetModuleHandleW(nullptr); }
    ~InstanceScope() { g_app.instance = saved_; }

private:
    HINSTANCE saved_;
};

std::wstring TempPath(const wchar_t* name) {
    wchar_t dir[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + name;
}

BOOL CALLBACK FindThreadDialog(HWND window, LPARAM param) {
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    if (lstrcmpW(cls, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
}

// Visible dialog-class windows of this process: none may appear for a
// missing help file.
BOOL CALLBACK CountOwnDialogs(HWND window, LPARAM param) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    if (pid == GetCurrentProcessId() && IsWindowVisible(window) && lstrcmpW(cls, L"#32770") == 0)
        ++*reinterpret_cast<int*>(param);
    return TRUE;
}
int OwnDialogs() {
    int n = 0;
    EnumWindows(CountOwnDialogs, reinterpret_cast<LPARAM>(&n));
    return n;
}

// Closes the help viewer's window (another process) and waits until it is gone.
bool CloseHelpViewer() {
    HWND viewer = nullptr;
    if (!PumpUntil([&] { return (viewer = FindWindowW(nullptr, kHelpTitle)) != nullptr; }, 20000)) return false;
    PostMessageW(viewer, WM_CLOSE, 0, 0);
    return PumpUntil([] { return FindWindowW(nullptr, kHelpTitle) == nullptr; }, 10000);
}

TEST(AboutBox, TextComesFromTheVersionResource) {
    EXPECT_EQ(ToWide(AboutText(OpenVersionInfo(nullptr))), kAboutText);
    // A file without a version resource gives empty values around the fixed words.
    std::wstring plain = TempPath(L"yomix_about_test.txt");
    HANDLE file = CreateFileW(plain.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "MZ not a program", 16, &written, nullptr);
    CloseHandle(file);
    VersionInfo none = OpenVersionInfo(plain.c_str());
    DeleteFileW(plain.c_str());
    EXPECT_FALSE(none.block);
    EXPECT_EQ(QueryVersionText(none, L"FileDescription"), "");
    EXPECT_EQ(AboutText(none), "  Version \r\n\r\n");
}

TEST(AboutBox, CommandShowsTheBoxWithTheVersionTextAndOkClosesIt) {
    InstanceScope instance;
    std::atomic<DWORD> threadId{0};
    std::atomic<bool> done{false};
    std::thread owner([&] {
        TestWindow window(CommandsToMainProc, WS_OVERLAPPEDWINDOW, 100, 100, 300, 200);
        threadId = GetCurrentThreadId();
        SendMessageW(window.get(), WM_COMMAND, IDM_ABOUT, 0);
        done = true;
    });
    HWND box = nullptr;
    bool opened = PumpUntil([&] {
        if (threadId) EnumThreadWindows(threadId, FindThreadDialog, reinterpret_cast<LPARAM>(&box));
        return box != nullptr || done;
    });
    if (opened && box) {
        EXPECT_EQ(GetWindowTextWide(box), L"Yomix のバージョン情報");
        HWND first = GetWindow(box, GW_CHILD);
        EXPECT_EQ(GetDlgCtrlID(first), IDC_ABOUT_TEXT);
        EXPECT_EQ(GetWindowTextWide(first), kAboutText);
        // The box sits inside the work area, centred there since its owner is hidden.
        RECT area{}, r{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        GetWindowRect(box, &r);
        EXPECT_NEAR((r.left + r.right) / 2, (area.left + area.right) / 2, 1);
        SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    }
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 5000));
    if (!done && box) PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    owner.join();
    EXPECT_TRUE(box) << "no about box";
}

TEST(Help, MissingFileShowsNothing) {
    int before = OwnDialogs();
    std::string missing = ToSjis(TempPath(L"yomix_no_such_help.chm"));
    ASSERT_FALSE(SysFileExists(missing));
    EXPECT_FALSE(OpenHelpFile(nullptr, missing));
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(OwnDialogs(), before);
}

TEST(Help, HelpFileAndF1OpenTheViewer) {
    if (!SysFileExists(ExecutableDirectory() + "Yomix.chm")) {
        // The full test run installs the CHM compiler: there a missing file is a fault.
        if (std::getenv("YOMIX_REQUIRE_HELP")) FAIL() << "no Yomix.chm beside the tests";
        GTEST_SKIP() << "no Yomix.chm beside the tests (no CHM compiler)";
    }
    InstanceScope instance;
    TestWindow window(CommandsToMainProc, WS_OVERLAPPEDWINDOW, 100, 100, 300, 200);
    EXPECT_TRUE(OpenHelp(window.get())) << "the shell refused the help file";
    EXPECT_TRUE(CloseHelpViewer());

    // F1 through the main accelerator table: the help command reaches the
    // main window's procedure.
    HACCEL accelerators = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAIN_ACCEL));
    ASSERT_TRUE(accelerators);
    MSG f1{window.get(), WM_KEYDOWN, VK_F1, 0x003B0001, 0, {0, 0}};
    EXPECT_TRUE(TranslateAcceleratorW(window.get(), accelerators, &f1));
    DestroyAcceleratorTable(accelerators);
    EXPECT_TRUE(CloseHelpViewer()) << "F1 opened no viewer";
}

}  // namespace
