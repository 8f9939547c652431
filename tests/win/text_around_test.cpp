// Reading the text around the selection from an edit and a rich edit control
// on a thread of their own, as the editors' controls are, and from editors
// that cannot say: a control whose thread does not answer, a window with no
// text of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "convert/text_around_win32.h"
#include "notation/notation.h"
#include "text/wintext_win32.h"

namespace {

constexpr UINT kQuit = WM_APP + 1;
constexpr DWORD kBudget = 300;

// A text control on a thread of its own, hidden, with its text and
// selection set. With stalled, its thread stops answering once it is set up.
class TextControl {
public:
    TextControl(const wchar_t* cls, const std::wstring& text, DWORD start, DWORD end, DWORD style = 0,
                DWORD stallMs = 0) {
        HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([=, this] {
            window_ = CreateWindowExW(0, cls, text.c_str(), WS_POPUP | ES_MULTILINE | style, 0, 0, 200, 100, nullptr,
                                      nullptr, nullptr, nullptr);
            if (window_) SendMessageW(window_, EM_SETSEL, start, end);
            threadId_ = GetCurrentThreadId();
            SetEvent(ready);
            if (stallMs) Sleep(stallMs);
            answering_ = true;
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0 && msg.message != kQuit) DispatchMessageW(&msg);
            if (window_) DestroyWindow(window_);
        });
        WaitForSingleObject(ready, 10000);
        CloseHandle(ready);
    }
    ~TextControl() {
        PostThreadMessageW(threadId_, kQuit, 0, 0);
        thread_.join();
    }
    TextControl(const TextControl&) = delete;
    TextControl& operator=(const TextControl&) = delete;

    HWND window() const { return window_; }
    // Its thread has come back to its messages.
    bool answering() const { return answering_; }

private:
    std::atomic<bool> answering_{false};
    std::thread thread_;
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
};

const wchar_t* RichEditClass() {
    static const bool loaded = LoadLibraryW(L"msftedit.dll") != nullptr;
    return loaded ? L"RICHEDIT50W" : L"RichEdit20W";
}

struct Case {
    const wchar_t* name;
    std::wstring text;
    DWORD start, end;
    std::wstring before, after;
};

// 𠮟 (U+20B9F) takes two UTF-16 units and has no Shift-JIS form.
const std::wstring kSurrogatePair = L"\xD842\xDF9F";

std::vector<Case> Cases() {
    return {
        {L"after kanji", L"福沢諭吉記", 4, 5, L"福沢諭吉", L""},
        {L"at the very start", L"漢字の本", 0, 2, L"", L"の本"},
        {L"after a surrogate pair", kSurrogatePair + L"記す", 2, 3, kSurrogatePair, L"す"},
        {L"after a line end", L"今日は\r\n漢字だ", 5, 7, L"", L"だ"},
        {L"before a line end", L"今日は漢字\r\n次", 3, 5, L"今日は", L""},
        {L"followed by its ruby", L"書斎《しょさい》", 0, 2, L"", L"《しょさい》"},
        {L"a caret, no selection", L"今日は《", 3, 3, L"今日は", L"《"},
    };
}

void ExpectReads(const wchar_t* cls, const Case& c, bool richEdit) {
    std::wstring text = c.text;
    DWORD start = c.start, end = c.end;
    if (richEdit) {
        // A rich edit control counts a line break as one character.
        size_t crlf = text.find(L"\r\n");
        if (crlf != std::wstring::npos) {
            text.erase(crlf + 1, 1);
            if (start > crlf) --start;
            if (end > crlf) --end;
        }
    }
    TextControl control(cls, text, start, end);
    ASSERT_TRUE(control.window()) << cls;
    DWORD seqBefore = GetClipboardSequenceNumber();
    TextAround around = ReadTextAround(control.window(), kBudget);
    EXPECT_TRUE(around.beforeKnown) << c.name;
    EXPECT_TRUE(around.afterKnown) << c.name;
    EXPECT_EQ(std::wstring(around.before.begin(), around.before.end()), c.before) << c.name;
    EXPECT_EQ(std::wstring(around.after.begin(), around.after.end()), c.after) << c.name;
    EXPECT_EQ(around.caretOnly, start == end) << c.name;
    // Nothing the user sees changes: neither the selection nor the clipboard.
    DWORD nowStart = 0, nowEnd = 0;
    SendMessageW(control.window(), EM_GETSEL, reinterpret_cast<WPARAM>(&nowStart), reinterpret_cast<LPARAM>(&nowEnd));
    EXPECT_EQ(nowStart, start) << c.name;
    EXPECT_EQ(nowEnd, end) << c.name;
    EXPECT_EQ(GetClipboardSequenceNumber(), seqBefore) << c.name;
}

TEST(TextAround, EditControlTellsTheTextAroundTheSelection) {
    for (const Case& c : Cases()) ExpectReads(L"EDIT", c, false);
}

TEST(TextAround, RichEditControlTellsTheTextAroundTheSelection) {
    for (const Case& c : Cases()) ExpectReads(RichEditClass(), c, true);
}

// A line that the control wraps is still one line: the selection at the
// start of a display line follows the end of the one above.
TEST(TextAround, AWrappedLineIsReadAsOneLine) {
    std::wstring line(60, L'漢');
    TextControl control(L"EDIT", line + L"記", 60, 61);
    ASSERT_TRUE(control.window());
    ASSERT_GT(SendMessageW(control.window(), EM_GETLINECOUNT, 0, 0), 1) << "the line does not wrap";
    TextAround around = ReadTextAround(control.window(), kBudget);
    ASSERT_TRUE(around.beforeKnown);
    EXPECT_EQ(around.before.size(), 60u);
    NotationContext context = KeyContext(around, u"", BarRule::Needed);
    EXPECT_EQ(FormatNotationString(KindRuby, ToSjis(L"記"), ToSjis(L"しるす"), context), ToSjis(L"｜記《しるす》"));
}

TEST(TextAround, TheReadTextDecidesTheBar) {
    const struct {
        std::wstring text;
        DWORD start, end;
        const wchar_t* expected;
    } cases[] = {
        {L"福沢諭吉記", 4, 5, L"｜記《しるす》"},
        {L"今日は記", 3, 4, L"記《しるす》"},
        {L"記", 0, 1, L"記《しるす》"},
        {kSurrogatePair + L"記", 2, 3, L"｜記《しるす》"},  // a kanji without a Shift-JIS form
        {L"漢\r\n記", 3, 4, L"記《しるす》"},
    };
    for (const auto& c : cases) {
        TextControl control(L"EDIT", c.text, c.start, c.end);
        NotationContext context = KeyContext(ReadTextAround(control.window(), kBudget), u"", BarRule::Always);
        EXPECT_EQ(ToWide(FormatNotationString(KindRuby, ToSjis(L"記"), ToSjis(L"しるす"), context)), c.expected);
    }
}

// The reading ends within its budget, long before the control's thread
// comes back to its messages.
TEST(TextAround, AControlThatDoesNotAnswerIsGivenUpAtOnce) {
    TextControl control(L"EDIT", L"福沢諭吉記", 4, 5, 0, 3000);
    TextAround around = ReadTextAround(control.window(), kBudget);
    EXPECT_FALSE(control.answering());
    EXPECT_FALSE(around.beforeKnown);
    EXPECT_FALSE(around.afterKnown);
}

// A window with no text control and no text pattern of its own: nothing is
// known, and the conversion goes on without waiting long.
TEST(TextAround, AWindowWithoutTextCannotSay) {
    for (DWORD stall : {0, 3000}) {
        TextControl control(L"STATIC", L"福沢諭吉記", 0, 0, 0, stall);
        ASSERT_TRUE(control.window());
        TextAround around = ReadTextAround(control.window(), kBudget);
        if (stall) {
            EXPECT_FALSE(control.answering());
        }
        EXPECT_FALSE(around.beforeKnown);
        EXPECT_FALSE(around.afterKnown);
    }
    EXPECT_FALSE(ReadTextAround(nullptr, kBudget).beforeKnown);
}

TEST(TextAround, TheKeysOwnLineFollowsItWhenTheKeyWasCutFromTheSelection) {
    TextAround around;
    around.afterKnown = true;
    around.after = u"《かんじ》";
    EXPECT_TRUE(FollowedByRuby(around));
    NotationContext context = KeyContext(around, u"\r\n次の行", BarRule::Needed);
    EXPECT_TRUE(context.afterKnown);
    EXPECT_EQ(context.after, "");
    context = KeyContext(around, u"\tと", BarRule::Needed);
    EXPECT_EQ(context.after, "\t" + ToSjis(L"と"));
    around.caretOnly = true;  // a note may go before a ruby
    EXPECT_FALSE(FollowedByRuby(around));
    around.caretOnly = false;
    around.after = u"かんじ";
    EXPECT_FALSE(FollowedByRuby(around));
    around.afterKnown = false;
    around.after = u"《";
    EXPECT_FALSE(FollowedByRuby(around));
}

}  // namespace
