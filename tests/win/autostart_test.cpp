// Starting with Windows through the tray menu: the value "Yomix" under the
// user's Run key, read back from the registry. The test program stands in for
// Yomix.exe, so the value names it while a test runs; whatever the value held
// before is put back afterwards, since Wine starts what it names whenever a
// session of this prefix begins.
#include "app/autostart_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window_win32.h"
#include "app/tray_win32.h"
#include "res/resource.h"
#include "shell_test_support.h"

namespace {

using shelltest::TestWindow;

// The value as the registry holds it; empty optional-like pair when missing.
struct RunValue {
    bool present = false;
    DWORD type = 0;
    std::wstring text;
};

RunValue ReadValue() {
    RunValue value;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return value;
    wchar_t data[1024] = {};
    DWORD bytes = sizeof(data) - sizeof(wchar_t);
    if (RegQueryValueExW(key, kRunValue, nullptr, &value.type, reinterpret_cast<BYTE*>(data), &bytes) ==
        ERROR_SUCCESS) {
        value.present = true;
        value.text.assign(data);
    }
    RegCloseKey(key);
    return value;
}

void WriteValue(const std::wstring& text, DWORD type = REG_SZ) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, type, text.c_str(),
                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

void RemoveValue() { RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue); }

std::wstring ThisProgram() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

std::wstring Upper(std::wstring text) {
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

LRESULT CALLBACK CommandsToMainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) return MainWindowProc(w, m, wp, lp);
    return DefWindowProcW(w, m, wp, lp);
}

// The tray menu's popup as the program loads it, marked as before showing.
class TrayPopup {
public:
    TrayPopup() : menu_(LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_TRAY_MENU))) {}
    ~TrayPopup() {
        if (menu_) DestroyMenu(menu_);
    }
    // True when the item shows its check mark.
    bool Checked() {
        HMENU popup = GetSubMenu(menu_, 0);
        MarkTrayMenu(popup);
        return (GetMenuState(popup, IDM_START_WITH_WINDOWS, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }

private:
    HMENU menu_;
};

class StartWithWindows : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = ReadValue();
        RemoveValue();
    }
    void TearDown() override {
        if (saved_.present)
            WriteValue(saved_.text, saved_.type);
        else
            RemoveValue();
    }
    // The menu command, as the tray menu sends it to the main window.
    static void Command() {
        TestWindow window(CommandsToMainProc, WS_OVERLAPPEDWINDOW, 100, 100, 300, 200);
        SendMessageW(window.get(), WM_COMMAND, IDM_START_WITH_WINDOWS, 0);
    }

private:
    RunValue saved_;
};

TEST_F(StartWithWindows, CommandWritesTheQuotedPathAndTakesItAwayAgain) {
    TrayPopup menu;
    EXPECT_FALSE(menu.Checked());
    Command();
    RunValue value = ReadValue();
    ASSERT_TRUE(value.present);
    EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(value.text, L"\"" + ThisProgram() + L"\"");
    EXPECT_TRUE(menu.Checked());
    Command();
    EXPECT_FALSE(ReadValue().present);
    EXPECT_FALSE(menu.Checked());
    // Off again when it already is: nothing to remove is no failure.
    EXPECT_TRUE(SetStartWithWindows(false));
}

TEST_F(StartWithWindows, ValueOfAnotherCopyShowsOffAndIsReplaced) {
    const std::wstring other = L"\"C:\\Users\\Public\\Yomix-old\\Yomix.exe\"";
    WriteValue(other);
    TrayPopup menu;
    EXPECT_FALSE(menu.Checked());
    Command();
    EXPECT_EQ(ReadValue().text, L"\"" + ThisProgram() + L"\"");
    EXPECT_TRUE(menu.Checked());
}

TEST_F(StartWithWindows, WhichValuesCountAsThisCopy) {
    const std::wstring self = ThisProgram();
    const std::wstring folder = self.substr(0, self.rfind(L'\\') + 1);
    struct Case {
        std::wstring value;
        bool on;
    };
    const Case cases[] = {
        {L"\"" + self + L"\"", true},
        {self, true},                           // written by hand without quotes
        {L"\"" + Upper(self) + L"\"", true},    // file names ignore case
        {L"\"" + self + L"\" /minimized", true},
        {L"\"" + folder + L"Yomix2.exe\"", false},
        {L"\"" + self + L".bak\"", false},
        {L"", false},
    };
    for (const Case& c : cases) {
        WriteValue(c.value);
        EXPECT_EQ(StartsWithWindows(), c.on) << "value: " << std::string(c.value.begin(), c.value.end());
    }
    WriteValue(L"\"" + self + L"\"", REG_EXPAND_SZ);
    EXPECT_TRUE(StartsWithWindows()) << "an expandable string";
}

}  // namespace
