// Conversions against editors that behave as real ones do: they paste or
// copy a little after taking the key, read every clipboard update, keep the
// clipboard open, take a key only after the time-out, or run beside a
// clipboard history tool. In both WaitForEditor modes each conversion is
// checked once even a late key has come: the text (converted, or as it was
// when the conversion was given up), the user's clipboard, no dialog, no
// stray letter, no modifier left down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/conversion_win32.h"
#include "convert/editor_session_win32.h"
#include "../probe/bitmap_pixels_win32.h"
#include "convert_test_support.h"

using namespace converttest;

namespace {

const char kKanji[] = "\x8A\xBF\x8E\x9A";                 // 漢字
const char kKanjiReading[] = "\x82\xA9\x82\xF1\x82\xB6";  // かんじ

struct ModelCase {
    const char* name;
    EditorModes modes;
    int getKeyString = 0;
    int timeout = 2000;     // EditorTimeout
    bool converts = true;   // or the conversion is given up and the text left as it was
};

class ModelEditor : public testing::Test {
protected:
    AppStateScope scope;

    void SetUp() override {
        Entry* kanji = g_app.store->NewEntry(0, kKanji, kKanjiReading);
        g_app.store->Add(kanji, false, false);
        g_settings.keyDownWait = 100;
    }

    static void Convert(FakeEditor& editor, const ModelCase& c, int waitForEditor) {
        const std::string name = std::string(c.name) + ", WaitForEditor " + std::to_string(waitForEditor);
        g_settings.waitForEditor = waitForEditor;
        g_settings.editorTimeout = c.timeout;
        g_settings.getKeyString = c.getKeyString;
        editor.SetModes(c.modes);
        editor.Forget();
        editor.SetDocument(L"今日は", L"漢字", L"の日");
        PutSeveralFormats();
        std::vector<ClipboardFormatData> before = SnapshotClipboard();

        ConversionEnd end = RunConversionRequest(editor.window(), editor.window(), 1);
        WaitForSessionEnd();
        editor.FinishLater();

        EXPECT_EQ(end, c.converts ? ConversionEnd::Ended : ConversionEnd::GivenUp) << name;
        EXPECT_EQ(editor.Text(), c.converts ? L"今日は漢字《かんじ》の日" : L"今日は漢字の日") << name;
        EXPECT_TRUE(UserClipboardBack(before)) << name;
        EXPECT_EQ(FindRubyDialog(), nullptr) << name;
        EXPECT_EQ(editor.Typed(), L"") << name;
        EXPECT_TRUE(NothingPressed(editor)) << name;
        if (HWND dialog = FindRubyDialog()) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
};

// An editor busy before one key only.
EditorModes TakesLate(WPARAM vk, DWORD ms) { return {.keyDelay = ms, .delayedKey = vk}; }

TEST_F(ModelEditor, EditorsThatAnswerInTheirOwnWay) {
    const ModelCase cases[] = {
        {"pastes 5 ms after its key", {.pasteLater = 5}},
        {"pastes 15 ms after its key", {.pasteLater = 15}},
        {"pastes 30 ms after its key", {.pasteLater = 30}},
        {"copies 30 ms after its key", {.copyLater = 30}},
        {"cuts 30 ms after its key", {.copyLater = 30}, 1},
        {"reads every update, 10 ms on each", {.readsUpdates = true, .updateBusy = 10}},
        {"reads every update, cut", {.readsUpdates = true, .updateBusy = 10}, 1},
        {"reads every update and pastes 15 ms after its key", {.pasteLater = 15, .readsUpdates = true, .updateBusy = 10}},
        {"keeps the clipboard open 100 ms", {.holdOpen = 100}},
        // Given up: the late key still comes as the combination, a late copy
        // is followed by the user's clipboard, a late cut by the undo key, a
        // late paste finds nothing to paste.
        {"takes its copy key after the time-out", TakesLate('C', 700), 0, 300, false},
        {"takes its cut key after the time-out", TakesLate('X', 700), 1, 300, false},
        {"takes its paste key after the time-out", TakesLate('V', 700), 0, 300, false},
        {"takes its paste key after the time-out, cut", TakesLate('V', 700), 1, 300, false},
    };
    FakeEditor editor(true);
    for (int mode : {1, 0})
        for (const ModelCase& c : cases) Convert(editor, c, mode);
}

// A history tool of another process reads every update and holds the
// clipboard 50 ms each time, whatever the marks say.
TEST_F(ModelEditor, HistoryToolThatReadsEveryUpdate) {
    ProbeProgram history(L"clip-history 50 60 ignore-marks");
    ASSERT_EQ(history.Line(20000).rfind("ready", 0), 0u) << "no history tool";
    const ModelCase cases[] = {
        {"copy beside a history tool", {}},
        {"cut beside a history tool", {}, 1},
        {"an editor pasting late beside a history tool", {.pasteLater = 15}},
    };
    FakeEditor editor(true);
    for (int mode : {1, 0})
        for (const ModelCase& c : cases) Convert(editor, c, mode);
}

// A tool that looks at each update a moment later may open the clipboard
// just when the editor takes its key: the editor, which tries once, then
// copies or pastes nothing, and the key goes again.
TEST_F(ModelEditor, HistoryToolThatReadsEachUpdateAMomentLater) {
    const struct {
        const wchar_t* delay;
        EditorModes modes;
    } cases[] = {
        {L"2", {}},
        {L"6", {}},
        // The tool opens the clipboard after the key went, while the editor
        // is still busy before taking it.
        {L"10", TakesLate('V', 30)},
    };
    for (const auto& c : cases) {
        ProbeProgram history(std::wstring(L"clip-history 50 60 ignore-marks ") + c.delay);
        ASSERT_EQ(history.Line(20000).rfind("ready", 0), 0u) << "no history tool";
        FakeEditor editor(true);
        for (int i = 0; i < 3; ++i) Convert(editor, {"beside a history tool a moment late", c.modes}, 1);
        Convert(editor, {"beside a history tool a moment late", c.modes}, 0);
    }
}

// A tool that honours the marks records the editor's copy of the selection,
// and nothing the program itself puts on the clipboard.
TEST_F(ModelEditor, HistoryToolSeesOnlyTheEditorsCopy) {
    ProbeProgram history(L"clip-history 0 60");
    ASSERT_EQ(history.Line(20000).rfind("ready", 0), 0u) << "no history tool";
    FakeEditor editor(true);
    for (int mode : {1, 0}) {
        Convert(editor, {"beside a history tool that honours the marks", {}}, mode);
        Sleep(300);  // the tool has seen every update by now
        int copies = 0, users = 0, others = 0;
        for (const std::string& line : history.Lines()) {
            if (line.rfind("entry ", 0) != 0) continue;
            if (line == "entry 漢字")
                ++copies;
            else if (line.rfind("entry ユーザーの文章", 0) == 0)
                ++users;  // put on by the test before each conversion
            else
                ++others;
        }
        const int conversions = mode == 1 ? 1 : 2;
        EXPECT_EQ(copies, conversions) << "WaitForEditor " << mode;
        EXPECT_EQ(users, conversions) << "the user's content was recorded again";
        EXPECT_EQ(others, 0) << "the program's own text was recorded";
    }
}

// A clipboard image larger than any old limit (an A5 page scanned at 600
// dpi, 32 bits a pixel) is kept whole, and only as the one format its owner
// put there.
TEST_F(ModelEditor, LargeImageOnTheClipboardComesBack) {
    std::vector<BYTE> dib = PatternDib(3508, 4961);
    ASSERT_GT(dib.size(), 64u * 1024 * 1024);
    FakeEditor editor;
    editor.SetDocument(L"今日は", L"漢字", L"の日");
    ASSERT_TRUE(OpenClipboardPatiently());
    EmptyClipboard();
    PutBlock(CF_DIB, dib.data(), dib.size());
    CloseClipboard();
    EXPECT_EQ(RunConversionRequest(editor.window(), editor.window(), 1), ConversionEnd::Ended);
    EXPECT_EQ(editor.Text(), L"今日は漢字《かんじ》の日");
    ASSERT_TRUE(OpenClipboardPatiently());
    HANDLE data = GetClipboardData(CF_DIB);
    const BYTE* bytes = data ? static_cast<const BYTE*>(GlobalLock(data)) : nullptr;
    ASSERT_NE(bytes, nullptr);
    EXPECT_GE(GlobalSize(data), dib.size());
    EXPECT_TRUE(std::equal(dib.begin(), dib.end(), bytes));
    GlobalUnlock(data);
    CloseClipboard();
}

}  // namespace

// The program's end waits for a session that gave up: its editor takes the
// paste key late, the offer pastes nothing, and the user's clipboard is back
// before the program may go.
TEST_F(ModelEditor, TheEndWaitsForAGivenUpSessionToPutTheClipboardBack) {
    FakeEditor editor(true);
    g_settings.editorTimeout = 300;
    editor.SetModes(TakesLate('V', 1500));
    editor.SetDocument(L"今日は", L"漢字", L"の日");
    PutSeveralFormats();
    std::vector<ClipboardFormatData> before = SnapshotClipboard();
    EXPECT_EQ(RunConversionRequest(editor.window(), editor.window(), 1), ConversionEnd::GivenUp);
    EXPECT_TRUE(WaitForEditorSessions());
    EXPECT_TRUE(UserClipboardBack(before));
    editor.FinishLater();
    EXPECT_EQ(editor.Text(), L"今日は漢字の日");
    EXPECT_EQ(editor.Typed(), L"");
    EXPECT_TRUE(NothingPressed(editor));
}
