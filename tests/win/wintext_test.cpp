// The window-text layer must give the same bytes whatever the system's code
// page is: the test program runs under a Japanese and an English locale.
#include "text/wintext_win32.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell_test_support.h"

namespace {

using shelltest::TestWindow;

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

struct TextCase {
    const char* name;
    std::string sjis;
    std::wstring wide;
};

// The rows are checked in both directions, so a row must convert back to the very same bytes. The
// wave dash row fixes the Windows mapping, U+FF5E and not U+301C. U+2170 has two codes in that
// code page, and FA40 is the one expected on the way back.
const TextCase kTexts[] = {
    {"ascii", "Yomix", L"Yomix"},
    {"kanji with a 0x5C trail byte", "\x95\x5C\x8E\xA6", L"表示"},
    {"hiragana and katakana", "\x82\xE6\x82\xDD\x83\x8B\x83\x72", L"よみルビ"},
    {"wave dash and full-width minus", "\x81\x60\x81\x7C", L"\uFF5E\uFF0D"},
    {"half-width katakana", "\xB6\xC5", L"\uFF76\uFF85"},
    {"NEC and IBM extensions", "\x87\x40\xFA\x40", L"\u2460\u2170"},
    {"backslash stays a backslash", "C:\\\x83\x66\x81\x5B\x83\x5E", L"C:\\データ"},
    {"empty", "", L""},
};

TEST(WinText, ConversionsAgreeWithTheCodePageTables) {
    for (const TextCase& c : kTexts) {
        EXPECT_EQ(ToWide(c.sjis), c.wide) << c.name;
        EXPECT_EQ(ToSjis(c.wide), c.sjis) << c.name;
        std::string exact;
        EXPECT_TRUE(ToSjisExact(c.wide, exact)) << c.name;
        EXPECT_EQ(exact, c.sjis) << c.name;
    }
}

// A failed exact conversion still fills its output, with a question mark for what has no form. The
// emoji is a surrogate pair, two UTF-16 units, yet must give a single mark.
TEST(WinText, CharactersWithoutAShiftJisFormAreReported) {
    std::string out;
    EXPECT_FALSE(ToSjisExact(L"caf\u00E9", out));
    EXPECT_EQ(out, "caf?");
    EXPECT_EQ(ToSjis(L"\U0001F600x"), "?x");
}

TEST(WinText, WindowTextRoundTripsThroughTheWideApi) {
    TestWindow window(PlainProc, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);
    ASSERT_TRUE(window.get());
    for (const TextCase& c : kTexts) {
        ASSERT_TRUE(SetWindowTextSjis(window.get(), c.sjis)) << c.name;
        // What Windows holds is the Unicode text, not bytes of some code page.
        wchar_t raw[64] = {};
        // Reading with the plain API checks the setter by itself; through the pair alone, two
        // opposite errors could cancel out.
        GetWindowTextW(window.get(), raw, 64);
        EXPECT_EQ(std::wstring(raw), c.wide) << c.name;
        EXPECT_EQ(GetWindowTextSjis(window.get()), c.sjis) << c.name;
    }
}

TEST(WinText, LongWindowTextIsReadWhole) {
    TestWindow window(PlainProc, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);
    std::string text;
    // 3000 characters make 6000 bytes, enough to show up a reader with a small fixed buffer.
    for (int i = 0; i < 3000; ++i) text += "\x8A\xBF";  // 漢
    ASSERT_TRUE(SetWindowTextSjis(window.get(), text));
    EXPECT_EQ(GetWindowTextSjis(window.get()), text);
}

TEST(WinText, DialogItemTextIsCutAtACharacterBoundary) {
    TestWindow parent(PlainProc, WS_OVERLAPPEDWINDOW, 0, 0, 300, 100);
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 200, 20, parent.get(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(1001)), GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(edit);
    // "a表示b": 1 + 2 + 2 + 1 bytes.
    ASSERT_TRUE(SetDlgItemTextSjis(parent.get(), 1001, "a\x95\x5C\x8E\xA6" "b"));
    // The limit counts bytes without a terminator, so 6 returns the whole text. At 4, the first
    // byte of 示 would fit but not its second, so 3 bytes come back; at 2, 表 is dropped the same
    // way. The literals are split before b because b is a hex digit and would be taken into the
    // escape.
    struct {
        size_t maxBytes;
        const char* expected;
    } const cuts[] = {
        {100, "a\x95\x5C\x8E\xA6" "b"}, {6, "a\x95\x5C\x8E\xA6" "b"}, {5, "a\x95\x5C\x8E\xA6"},
        {4, "a\x95\x5C"}, {2, "a"}, {1, "a"}, {0, ""},
    };
    for (const auto& cut : cuts)
        EXPECT_EQ(GetDlgItemTextSjis(parent.get(), 1001, cut.maxBytes), cut.expected) << cut.maxBytes;
    // An id that no control has reads as an empty text.
    EXPECT_EQ(GetDlgItemTextSjis(parent.get(), 4242, 100), "");
}

TEST(WinText, MessageBoxShowsTheConvertedTexts) {
    // The watcher looks for the wide caption while the box is given bytes, so it is found only if
    // the caption was converted correctly. It has to be running first, as the next call returns
    // only once the box is answered.
    shelltest::BoxWatcher watcher(L"\u8868\u793A\u30C6\u30B9\u30C8");  // 表示テスト
    int answer = MessageBoxSjis(nullptr, "\x83\x8B\x83\x72\x82\xF0\x93\xFC\x97\xCD", "\x95\x5C\x8E\xA6\x83\x65\x83\x58\x83\x67",
                                MB_OK | MB_ICONWARNING);
    shelltest::SeenBox seen = watcher.Finish();
    EXPECT_EQ(answer, IDOK);
    ASSERT_TRUE(seen.seen);
    // The box may hold several static controls, so the message is looked for among them at no
    // fixed position.
    EXPECT_NE(std::find(seen.texts.begin(), seen.texts.end(), L"ルビを入力"), seen.texts.end());
}

}  // namespace
