/*
 * Checks RequireText on a plain window with two edit fields: an empty field must bring up a
 * warning that names it and must get the focus, while a filled one must pass quietly and leave the
 * focus alone. A watcher deals with the message box, since the call under test blocks while the
 * box is open.
 */
#include "base/require_text_win32.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell_test_support.h"
#include "text/wintext_win32.h"

namespace {

using shelltest::TestWindow;

LRESULT CALLBACK DialogLikeProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

constexpr int kKeyId = 1002;
constexpr int kOtherId = 1003;

// The focus starts on the other field, so that a move to the key field, or its absence, can be
// told.
struct Form {
    TestWindow window{DialogLikeProc, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 150};
    HWND key = nullptr;
    HWND other = nullptr;
    Form() {
        key = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 200, 20, window.get(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kKeyId)), GetModuleHandleW(nullptr), nullptr);
        other = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 40, 200, 20, window.get(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOtherId)), GetModuleHandleW(nullptr), nullptr);
        SetForegroundWindow(window.get());
        SetFocus(other);
    }
};

// "キー文字列" in Shift-JIS.
const char kFieldName[] = "\x83\x4C\x81\x5B\x95\xB6\x8E\x9A\x97\xF1";

TEST(RequireText, EmptyFieldIsNamedInAWarningAndGetsTheFocus) {
    Form form;
    ASSERT_TRUE(form.key && form.other);
    ASSERT_EQ(GetFocus(), form.other);
    // The watcher has to exist before the call, which does not return until its box has closed.
    shelltest::BoxWatcher watcher(L"Yomix");
    bool accepted = RequireText(form.window.get(), kKeyId, kFieldName);
    shelltest::SeenBox seen = watcher.Finish();
    EXPECT_FALSE(accepted);
    ASSERT_TRUE(seen.seen) << "no box with the caption Yomix";
    EXPECT_NE(std::find(seen.texts.begin(), seen.texts.end(), L"キー文字列が未入力です。"), seen.texts.end());
    EXPECT_EQ(GetFocus(), form.key);
}

TEST(RequireText, AnyTextPassesWithoutABox) {
    Form form;
    // Only emptiness counts: a lone blank is text.
    for (const char* text : {" ", "a", "\x8A\xBF"}) {
        ASSERT_TRUE(SetDlgItemTextSjis(form.window.get(), kKeyId, text));
        SetFocus(form.other);
        shelltest::BoxWatcher watcher(L"Yomix");
        EXPECT_TRUE(RequireText(form.window.get(), kKeyId, kFieldName)) << text;
        // Finish is read in each round, so a box raised for one text is reported with that text.
        EXPECT_FALSE(watcher.Finish().seen) << text;
        EXPECT_EQ(GetFocus(), form.other) << text;
    }
}

}  // namespace
