// The text length limiter on real edit and combo-box controls.
#include "base/text_limit_win32.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell_test_support.h"
#include "text/wintext_win32.h"

namespace {

using shelltest::TestWindow;

constexpr size_t kLimit = 5;
constexpr int kEditId = 100;
constexpr int kComboId = 101;

// Limits its edit and combo box from their change notifications, as the
// program's dialogs do, and counts how often it was asked.
int g_notifications = 0;
bool g_limiting = true;
LRESULT CALLBACK LimitingParentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (g_limiting && m == WM_COMMAND && (HIWORD(wp) == EN_UPDATE || HIWORD(wp) == CBN_EDITUPDATE)) {
        ++g_notifications;
        LimitText(reinterpret_cast<HWND>(lp), kLimit);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

class TextLimitTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent_ = std::make_unique<TestWindow>(LimitingParentProc, WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
        edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 20,
                                parent_->get(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)),
                                GetModuleHandleW(nullptr), nullptr);
        combo_ = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL, 10, 40,
                                 200, 100, parent_->get(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboId)),
                                 GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(edit_ && combo_);
        g_notifications = 0;
    }

    // Puts text into the edit without the limiter, the caret at caret.
    void Prepare(HWND edit, const wchar_t* text, int caret) {
        g_limiting = false;
        SetWindowTextW(edit, text);
        SendMessageW(edit, EM_SETSEL, caret, caret);
        g_limiting = true;
        g_notifications = 0;
    }
    static DWORD Caret(HWND control, bool combo) {
        DWORD start = 0, end = 0;
        SendMessageW(control, combo ? CB_GETEDITSEL : EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, end);
        return start;
    }
    HWND ComboEdit() const { return FindWindowExW(combo_, nullptr, L"Edit", nullptr); }

    std::unique_ptr<TestWindow> parent_;
    HWND edit_ = nullptr;
    HWND combo_ = nullptr;
};

TEST_F(TextLimitTest, PastedTextLosesItsEnd) {
    struct Case { const wchar_t* before; int caret; const wchar_t* typed; const wchar_t* after; DWORD caretAfter; };
    const Case cases[] = {
        {L"abcd", 2, L"XYZ", L"abXcd", 3},  // abXYZcd, 7 bytes
        {L"あい", 2, L"う", L"あい", 2},      // one byte of room: the whole う goes
        {L"あ", 1, L"abcd", L"あabc", 4},
        {L"ab", 0, L"漢字", L"漢ab", 1},     // 漢字ab: 字 would split, so 字 goes whole
    };
    for (const Case& c : cases) {
        Prepare(edit_, c.before, c.caret);
        SendMessageW(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(c.typed));
        EXPECT_EQ(GetWindowTextWide(edit_), c.after) << c.typed;
        EXPECT_EQ(Caret(edit_, false), c.caretAfter) << c.typed;
    }
}

TEST_F(TextLimitTest, OwnReplacementPassesThroughUntouched) {
    Prepare(edit_, L"abcd", 2);
    SendMessageW(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"XYZ"));
    // The paste and the limiter's own replacement both notified; the second
    // call changed nothing (the result is that of one cut).
    EXPECT_EQ(g_notifications, 2);
    EXPECT_EQ(GetWindowTextWide(edit_), L"abXcd");
    // A text within the limit is not touched and the caret stays.
    Prepare(edit_, L"abc", 1);
    LimitText(edit_, kLimit);
    EXPECT_EQ(GetWindowTextWide(edit_), L"abc");
    EXPECT_EQ(Caret(edit_, false), 1u);
    Prepare(edit_, L"あいう", 1);
    LimitText(edit_, 6);
    EXPECT_EQ(GetWindowTextWide(edit_), L"あいう");
}

TEST_F(TextLimitTest, TextSetWithTheCaretAtTheStartKeepsItsHead) {
    Prepare(edit_, L"abcd漢字", 0);
    LimitText(edit_, kLimit);
    EXPECT_EQ(GetWindowTextWide(edit_), L"abcd");  // maxBytes - 1: 漢 would be split
    EXPECT_EQ(Caret(edit_, false), 0u);
}

TEST_F(TextLimitTest, ComboBoxEditFieldIsLimitedToo) {
    Prepare(ComboEdit(), L"abcd", 2);
    SendMessageW(ComboEdit(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"XYZ"));
    EXPECT_EQ(GetWindowTextWide(combo_), L"abXcd");
    EXPECT_EQ(Caret(combo_, true), 3u);
    Prepare(ComboEdit(), L"あい", 2);
    SendMessageW(ComboEdit(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"う"));
    EXPECT_EQ(GetWindowTextWide(combo_), L"あい");
    EXPECT_EQ(Caret(combo_, true), 2u);
}

}  // namespace
