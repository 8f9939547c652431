// Key injection, the clipboard exchanges, the editor session and the
// conversion request, driven against an editor stand-in on a thread of its
// own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "convert/clipboard_win32.h"
#include "convert/conversion_win32.h"
#include "convert/editor_session_win32.h"
#include "convert/editor_wait_win32.h"
#include "convert/inject_win32.h"
#include "convert_test_support.h"
#include "text/wintext_win32.h"

using namespace converttest;

namespace {

// Shift-JIS bytes, two for each character here, written as escapes so that they do not depend on
// the encoding of the source file.
const char kKanji[] = "\x8A\xBF\x8E\x9A";                    // 漢字
const char kKanjiReading[] = "\x82\xA9\x82\xF1\x82\xB6";     // かんじ

// A window without WS_VISIBLE that belongs to the calling thread. It must be destroyed on that
// same thread, which the destructor does when the scope ends there.
struct OwnWindow {
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ~OwnWindow() { DestroyWindow(window); }
};

TEST(InjectedKey, WindowOfTheCallingThreadIsServedWithoutAttaching) {
    OwnWindow own;
    MSG stale;
    while (PeekMessageW(&stale, own.window, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
    }
    // Attaching a thread to itself fails, so a posted key shows none was
    // tried; nor is the key waited for, which would never come.
    InjectedKey key;
    ASSERT_TRUE(key.Post(own.window, {'V', KeyModCtrl}));
    EXPECT_TRUE(key.Taken());
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, own.window, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('V'));
    EXPECT_EQ(msg.lParam, 1);
    // Not yet handled, so the key state still shows the combination.
    EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
    EXPECT_TRUE(GetKeyState('V') & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_MENU) & 0x8000);
    BYTE released[256] = {};
    SetKeyboardState(released);
}

// Presses keys in a session of their own; the result of each.
std::vector<StepEnd> PressKeys(HWND target, const std::vector<KeyCombo>& keys) {
    std::vector<StepEnd> ends;
    RunEditorSession(target, nullptr, SessionLock::Wait, [&](EditorSession& session) {
        for (KeyCombo key : keys) ends.push_back(session.PressKey(key));
    });
    return ends;
}

TEST(EditorSessionKeys, EditorOfAnotherThreadSeesTheCombinationThenReleasedKeys) {
    AppStateScope scope;
    for (int mode : {1, 0}) {
        g_settings.waitForEditor = mode;
        FakeEditor editor;
        EXPECT_EQ(PressKeys(editor.window(), {{'V', KeyModCtrl}, {'1', KeyModAlt}}),
                  (std::vector<StepEnd>{StepEnd::Done, StepEnd::Done}));
        std::vector<SeenKey> keys = editor.Keys();
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[0].vk, static_cast<WPARAM>('V'));
        EXPECT_EQ(keys[0].lParam, 1);
        EXPECT_TRUE(keys[0].ctrl && keys[0].key);
        EXPECT_FALSE(keys[0].shift || keys[0].alt);
        EXPECT_EQ(keys[1].vk, static_cast<WPARAM>('1'));
        EXPECT_EQ(keys[1].lParam, 0x20000001);
        EXPECT_TRUE(keys[1].alt && keys[1].key);
        EXPECT_FALSE(keys[1].ctrl || keys[1].shift);
        // What the user types next must not arrive as a shortcut.
        SeenKey after = editor.KeyStateNow('1');
        EXPECT_FALSE(after.ctrl || after.alt || after.shift || after.key);
    }
}

// A busy editor takes each key late; the state stays until it has, in both
// modes, and a key it takes only after the time-out still comes with its
// modifiers and leaves nothing pressed.
TEST(EditorSessionKeys, KeyStateStaysUntilABusyEditorHasTakenTheKey) {
    AppStateScope scope;
    const struct {
        int waitForEditor;
        DWORD delay;
        int timeout;
        StepEnd end;
    } cases[] = {
        {1, 150, 2000, StepEnd::Done},
        {0, 150, 2000, StepEnd::Done},
        {1, 500, 150, StepEnd::GivenUp},
        {0, 500, 150, StepEnd::GivenUp},
    };
    FakeEditor editor(true);
    for (const auto& c : cases) {
        const std::string name = "delay " + std::to_string(c.delay) + ", WaitForEditor " + std::to_string(c.waitForEditor);
        editor.Forget();
        editor.SetKeyDelay(c.delay);
        g_settings.waitForEditor = c.waitForEditor;
        g_settings.editorTimeout = c.timeout;
        EXPECT_EQ(PressKeys(editor.window(), {{'Z', KeyModCtrl}}), std::vector<StepEnd>{c.end}) << name;
        // A session that gave up ends once the late key has been taken.
        WaitForSessionEnd();
        std::vector<SeenKey> keys = editor.Keys();
        ASSERT_EQ(keys.size(), 1u) << name;
        EXPECT_TRUE(keys[0].ctrl && keys[0].key) << name;
        SeenKey after = editor.KeyStateNow('Z');
        EXPECT_FALSE(after.ctrl || after.alt || after.shift || after.key) << name;
    }
}

TEST(EditorSessionKeys, TargetThatCannotBeAttachedGetsNothingAndCostsNoWait) {
    AppStateScope scope;
    HWND gone = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    g_settings.waitForEditor = 0;
    g_settings.keyDownWait = 1000;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PressKeys(gone, {{'C', KeyModCtrl}}), std::vector<StepEnd>{StepEnd::NotPosted});
    // The fixed waits would have taken two seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
}

bool HasHistoryMarks() {
    int marks = 0;
    for (const ClipboardFormatData& f : SnapshotClipboard()) marks += IsHistoryMark(f.format) ? 1 : 0;
    return marks == 3;
}

TEST(Clipboard, EveryFormatComesBackUnchanged) {
    PutSeveralFormats();
    std::vector<ClipboardFormatData> before = SnapshotClipboard();
    ASSERT_GE(before.size(), 5u);
    {
        ClipboardOpen clipboard;
        ASSERT_TRUE(clipboard.ok);
        SavedClipboard saved;
        ASSERT_TRUE(SaveClipboard(saved));
        // The text, the registered format, the bitmap and the metafile: what
        // the system derives from them (other text forms, the bitmap's DIBs,
        // the old-style metafile) it derives again.
        EXPECT_EQ(saved.items.size(), 4u + (IsClipboardFormatAvailable(CF_LOCALE) ? 1u : 0u));
        ASSERT_TRUE(PutClipboardText(kKanji));
        RestoreClipboard(saved);
        EXPECT_TRUE(saved.items.empty());
    }
    std::vector<ClipboardFormatData> after = UserContent(SnapshotClipboard());
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].format, before[i].format) << i;
        EXPECT_TRUE(after[i].bytes == before[i].bytes) << "format " << before[i].format;
        EXPECT_FALSE(before[i].bytes.empty() && before[i].format != CF_PALETTE) << "format " << before[i].format;
    }
    // Put back for the user, not as news for their clipboard history.
    EXPECT_TRUE(HasHistoryMarks());
}

TEST(Clipboard, EmptyClipboardStaysEmpty) {
    ASSERT_TRUE(OpenClipboardPatiently());
    EmptyClipboard();
    SavedClipboard saved;
    EXPECT_TRUE(SaveClipboard(saved));
    EXPECT_TRUE(saved.items.empty());
    ASSERT_TRUE(PutClipboardText(kKanji));
    RestoreClipboard(saved);
    EXPECT_EQ(CountClipboardFormats(), 0);
    CloseClipboard();
}

// Of a family of formats the system converts into each other, the first
// the clipboard lists is the owner's; a member placed alone is kept as it is.
TEST(Clipboard, FormatsTheSystemDerivesAreLeftToIt) {
    struct Case {
        const char* name;
        void (*put)();
        std::vector<UINT> kept;
    } cases[] = {
        {"text", [] { PutBlock(CF_UNICODETEXT, L"abc", 8); }, {CF_UNICODETEXT}},
        {"ANSI text", [] { PutBlock(CF_TEXT, "abc", 4); }, {CF_TEXT}},
        {"old-style metafile alone",
         [] {
             HDC dc = CreateMetaFileW(nullptr);
             Rectangle(dc, 2, 2, 9, 12);
             METAFILEPICT pict{MM_ANISOTROPIC, 500, 300, CloseMetaFile(dc)};
             PutBlock(CF_METAFILEPICT, &pict, sizeof pict);
         },
         {CF_METAFILEPICT}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(OpenClipboardPatiently());
        EmptyClipboard();
        c.put();
        CloseClipboard();  // the derived formats appear when the clipboard closes
        std::vector<ClipboardFormatData> before = SnapshotClipboard();
        EXPECT_GT(before.size(), c.kept.size()) << c.name << ": the system derived nothing to leave out";
        ASSERT_TRUE(OpenClipboardPatiently());
        SavedClipboard saved;
        ASSERT_TRUE(SaveClipboard(saved)) << c.name;
        std::vector<UINT> kept;
        for (const SavedClipboard::Item& item : saved.items)
            if (item.format != CF_LOCALE) kept.push_back(item.format);
        EXPECT_EQ(kept, c.kept) << c.name;
        RestoreClipboard(saved);
        CloseClipboard();
        EXPECT_TRUE(UserContent(SnapshotClipboard()) == before) << c.name;
    }
}

// Delayed data its owner never renders, and a handle only its owner knows,
// cannot be kept: the save says so and keeps nothing.
TEST(Clipboard, IncompleteSaveKeepsNothing) {
    for (UINT format : {UINT(CF_UNICODETEXT), UINT(CF_PRIVATEFIRST)}) {
        ASSERT_TRUE(OpenClipboardPatiently());
        EmptyClipboard();
        PutBlock(RegisterClipboardFormatW(L"YomixConvertTestFirst"), "abc", 3);
        if (format == CF_UNICODETEXT)
            SetClipboardData(format, nullptr);  // no owner window will ever render it
        else
            PutBlock(format, "xyz", 3);
        CloseClipboard();
        ASSERT_TRUE(OpenClipboardPatiently());
        SavedClipboard saved;
        EXPECT_FALSE(SaveClipboard(saved)) << format;
        EXPECT_TRUE(saved.items.empty()) << format;
        CloseClipboard();
    }
}

TEST(Clipboard, TextGoesOnAsUnicodeAndKeyTextStopsAtTheFirstLine) {
    ClipboardOpen clipboard;
    ASSERT_TRUE(clipboard.ok);
    ASSERT_TRUE(PutClipboardText(std::string(kKanji) + "\r\n" + kKanjiReading));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    // The handle belongs to the clipboard: its memory is locked, copied into a string and
    // unlocked, but not freed.
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GlobalLock(data))), L"漢字\r\nかんじ");
    GlobalUnlock(data);
    CapturedSelection selection;
    // The text splits at the first line end. The line break itself starts the tail, so key and
    // tail together still give the whole text.
    ASSERT_TRUE(ReadClipboardSelection(50, selection));
    EXPECT_EQ(selection.key, kKanji);
    EXPECT_EQ(selection.tail, L"\r\nかんじ");
    EXPECT_TRUE(selection.exact);

    EmptyClipboard();
    // The same object is used again on purpose: a read that fails must also clear the key and tail
    // left from the one before.
    EXPECT_FALSE(ReadClipboardSelection(50, selection));
    EXPECT_TRUE(selection.key.empty() && selection.tail.empty());
}

TEST(Clipboard, MegabyteOfGarbageGivesAShortWholeCharacterKey) {
    const size_t size = 1024 * 1024;
    struct Garbage {
        const char* name;
        std::string bytes;
    } cases[] = {{"random", std::string()}, {"lead bytes", std::string()}, {"no line", std::string()}};
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    uint32_t seed = 99;
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        char b = static_cast<char>(seed >> 24);
        // A zero byte would end the text early, so it is replaced by 1 and the block keeps its
        // full length.
        cases[0].bytes += b ? b : '\x01';
    }
    while (cases[1].bytes.size() < size) cases[1].bytes += "\x81\x20\x9F\xFC\xFD\xE0";
    cases[2].bytes.assign(size, '\x8E');  // lead bytes followed by lead bytes: 字-like pairs, no breaks
    for (Garbage& c : cases) {
        ASSERT_TRUE(OpenClipboardPatiently());
        EmptyClipboard();
        // The extra byte is the terminating null that CF_TEXT needs.
        PutBlock(CF_TEXT, c.bytes.c_str(), c.bytes.size() + 1);
        CloseClipboard();  // the Unicode form is made when the clipboard closes
        ClipboardOpen clipboard;
        ASSERT_TRUE(clipboard.ok);
        CapturedSelection selection;
        ASSERT_TRUE(ReadClipboardSelection(20, selection)) << c.name;
        const std::string& key = selection.key;
        // Nothing of the megabyte is lost: the key and the tail make it up.
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        ASSERT_NE(data, nullptr);
        std::wstring whole(static_cast<const wchar_t*>(GlobalLock(data)));
        GlobalUnlock(data);
        // One UTF-16 unit per character of the key; where every character has
        // a Shift-JIS form (not so for garbage read in another code page) the
        // key is exactly the text's start.
        size_t keyUnits = ToWide(key).size();
        // The tail must begin right after the key, with no character dropped or repeated at the
        // join.
        EXPECT_TRUE(whole.substr(keyUnits) == selection.tail) << c.name;
        if (selection.exact) {
            EXPECT_TRUE(whole.substr(0, keyUnits) == ToWide(key)) << c.name;
        }
        // The limit counts bytes, not characters: 20 bytes hold ten two-byte characters, and a cut
        // must not fall inside one.
        EXPECT_LE(key.size(), 20u) << c.name;
        // A tab or line break ends the key and belongs to the tail.
        EXPECT_EQ(key.find_first_of("\t\r\n"), std::string::npos) << c.name;
        // Whole characters only: the key converts without a replacement.
        EXPECT_EQ(ToWide(key).find(L'\xFFFD'), std::wstring::npos) << c.name;
    }
}

DWORD TryMutexElsewhere() {
    std::atomic<DWORD> wait{WAIT_FAILED};
    std::thread other([&] {
        wait = WaitForSingleObject(g_app.clipboardMutex, 0);
        if (wait == WAIT_OBJECT_0) ReleaseMutex(g_app.clipboardMutex);
    });
    other.join();
    return wait;
}

// A session holds the clipboard lock with the idle flag 0; a request finding
// the lock taken does not run, a dialog's paste waits for it.
TEST(EditorSessionLock, SessionHoldsTheMutexAndClearsTheIdleFlag) {
    AppStateScope scope;
    bool ran = false;
    EXPECT_TRUE(RunEditorSession(nullptr, nullptr, SessionLock::Wait, [&](EditorSession&) {
        ran = true;
        EXPECT_EQ(g_app.idle, 0);
        EXPECT_EQ(TryMutexElsewhere(), static_cast<DWORD>(WAIT_TIMEOUT));
        EXPECT_FALSE(RunEditorSession(nullptr, nullptr, SessionLock::DropWhenBusy, [](EditorSession&) {
            ADD_FAILURE() << "a second session ran";
        }));
    }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(g_app.idle, 1);
    EXPECT_EQ(TryMutexElsewhere(), static_cast<DWORD>(WAIT_OBJECT_0));
}

}  // namespace

namespace {

const char kDirectFlagKey[] = "\x8F\x91";  // 書

// One row: the settings and selection a request starts from, then the text and the keys the editor
// must receive, in that order. A getKeyString of 0 is expected to copy with Ctrl+C, 1 to cut with
// Ctrl+X.
struct RequestCase {
    const char* name;
    int keyNumber;
    int getKeyString;
    KeyCombo selectWord;
    std::wstring selection;
    std::wstring pasted;
    std::vector<WPARAM> keys;
};

class ConversionRequest : public testing::Test {
protected:
    // Declared before the editor, so it is destroyed after it.
    AppStateScope scope;
    FakeEditor editor;

    void SetUp() override {
        Entry* kanji = g_app.store->NewEntry(0, kKanji, kKanjiReading);
        Entry* direct = g_app.store->NewEntry(FlagDirect, kDirectFlagKey, "\x82\xA9\x82\xAB");  // かき
        g_app.store->Add(kanji, false, false);
        // The entry added last stands at the head of the store; UsedEntryMovesToTheFront starts
        // from this order.
        g_app.store->Add(direct, false, false);
    }
};

// The keys the editor got, each of which must have come with Ctrl alone.
std::vector<WPARAM> CtrlKeysSeen(FakeEditor& editor) {
    std::vector<WPARAM> vks;
    for (const SeenKey& k : editor.Keys()) {
        // A wrong modifier is reported here without ending the helper, so the caller still
        // compares the full list of keys.
        EXPECT_TRUE(k.ctrl && k.key && !k.shift && !k.alt) << k.vk;
        vks.push_back(k.vk);
    }
    return vks;
}

TEST_F(ConversionRequest, StoredWordIsPastedAsRubyAndTheClipboardComesBack) {
    const RequestCase cases[] = {
        {"key 1", 1, 0, {}, L"漢字", L"漢字《かんじ》", {'C', 'V'}},
        // The key is the first line; the rest of the selection goes back after it.
        {"selection over a line end", 1, 0, {}, L"漢字\r\n次の行", L"漢字《かんじ》\r\n次の行", {'C', 'V'}},
        {"selection with a tab", 1, 0, {}, L"漢字\t表", L"漢字《かんじ》\t表", {'C', 'V'}},
        {"cut capture", 1, 1, {}, L"漢字", L"漢字《かんじ》", {'X', 'V'}},
        {"key 3 without select-word key", 3, 0, {}, L"漢字", L"漢字《かんじ》", {'C', 'V'}},
        {"key 3 with select-word key", 3, 0, {'W', KeyModCtrl}, L"漢字", L"漢字《かんじ》", {'W', 'C', 'V'}},
        // The direct-output flag only presets the dialog.
        {"direct flag", 1, 0, {}, L"書", L"書《かき》", {'C', 'V'}},
    };
    for (int mode : {1, 0})
    for (const RequestCase& c : cases) {
        FakeEditor editor;
        g_settings.waitForEditor = mode;
        g_settings.getKeyString = c.getKeyString;
        scope.block.selWordKey = c.selectWord;
        editor.SetSelection(c.selection);
        PutSeveralFormats();
        std::vector<ClipboardFormatData> before = SnapshotClipboard();
        scope.block.owners[7] = HwndToShared(editor.window());

        RunConversionRequest(editor.window(), editor.window(), c.keyNumber);

        EXPECT_EQ(editor.Pasted(), c.pasted) << c.name << ", WaitForEditor " << mode;
        EXPECT_EQ(editor.Text(), c.pasted) << c.name << ", WaitForEditor " << mode;
        EXPECT_EQ(CtrlKeysSeen(editor), c.keys) << c.name << ", WaitForEditor " << mode;
        EXPECT_TRUE(UserClipboardBack(before)) << c.name << ", WaitForEditor " << mode;
        EXPECT_EQ(scope.block.owners[7], 0u) << c.name;
        EXPECT_EQ(g_app.idle, 1) << c.name;
    }
}

// An editor whose loop is busy before each key message. While it answers
// within EditorTimeout every conversion is right in both modes; when it does
// not, the request is given up: nothing pasted, the clipboard back once the
// late copy key has come, and that key still arrives as Ctrl+C rather than
// as a letter.
TEST_F(ConversionRequest, BusyEditorConvertsOrIsLeftAlone) {
    const struct {
        int waitForEditor;
        DWORD delay;
        int timeout;
        bool converts;
    } cases[] = {
        {1, 0, 2000, true},   {1, 100, 2000, true}, {1, 400, 2000, true}, {0, 100, 2000, true},
        {0, 400, 2000, true}, {1, 500, 200, false}, {0, 500, 200, false},
    };
    FakeEditor editor(true);
    for (const auto& c : cases) {
        editor.Forget();
        editor.SetKeyDelay(c.delay);
        g_settings.waitForEditor = c.waitForEditor;
        g_settings.editorTimeout = c.timeout;
        editor.SetSelection(L"漢字");
        PutSeveralFormats();
        std::vector<ClipboardFormatData> before = SnapshotClipboard();
        std::string name = "delay " + std::to_string(c.delay) + ", WaitForEditor " + std::to_string(c.waitForEditor);

        ConversionEnd end = RunConversionRequest(editor.window(), editor.window(), 1);
        WaitForSessionEnd();

        EXPECT_EQ(end, c.converts ? ConversionEnd::Ended : ConversionEnd::GivenUp) << name;
        EXPECT_EQ(editor.Text(), c.converts ? L"漢字《かんじ》" : L"漢字") << name;
        EXPECT_TRUE(UserClipboardBack(before)) << name;
        EXPECT_EQ(CtrlKeysSeen(editor), c.converts ? (std::vector<WPARAM>{'C', 'V'}) : (std::vector<WPARAM>{'C'}))
            << name;
        EXPECT_TRUE(editor.Typed().empty()) << name;
        EXPECT_TRUE(NothingPressed(editor)) << name;
    }
}

// Only the key needs a Shift-JIS form: a key without one is left alone (a
// cut one given back), the rest of a selection goes back as it is.
TEST_F(ConversionRequest, KeyWithoutAShiftJisFormIsLeftAlone) {
    const struct {
        const wchar_t* selection;
        int getKeyString;
        ConversionEnd end;
        const wchar_t* text;
        std::vector<WPARAM> keys;
    } cases[] = {
        {L"caf\u00e9", 0, ConversionEnd::NotShiftJis, L"caf\u00e9", {'C'}},
        {L"caf\u00e9", 1, ConversionEnd::NotShiftJis, L"caf\u00e9", {'X', 'Z'}},
        {L"\U0001F600漢字", 1, ConversionEnd::NotShiftJis, L"\U0001F600漢字", {'X', 'Z'}},
        {L"漢字\r\n\u00e9\U0001F600", 0, ConversionEnd::Ended, L"漢字《かんじ》\r\n\u00e9\U0001F600", {'C', 'V'}},
        {L"漢字\r\n\u00e9", 1, ConversionEnd::Ended, L"漢字《かんじ》\r\n\u00e9", {'X', 'V'}},
    };
    for (const auto& c : cases) {
        FakeEditor editor;
        g_settings.getKeyString = c.getKeyString;
        editor.SetDocument(L"前", c.selection, L"後");
        PutSeveralFormats();
        std::vector<ClipboardFormatData> before = SnapshotClipboard();
        EXPECT_EQ(RunConversionRequest(editor.window(), editor.window(), 1), c.end);
        EXPECT_EQ(editor.Text(), std::wstring(L"前") + c.text + L"後");
        EXPECT_EQ(CtrlKeysSeen(editor), c.keys);
        EXPECT_TRUE(UserClipboardBack(before));
        EXPECT_EQ(g_app.idle, 1);
    }
}

// An editor that takes the paste key and never reads the clipboard has not
// pasted: the request is given up at the time-out, and a late read would
// find nothing.
TEST_F(ConversionRequest, EditorThatNeverReadsThePasteIsGivenUp) {
    g_settings.editorTimeout = 300;
    editor.SetReadsPaste(false);
    editor.SetSelection(L"漢字");
    PutUnicodeText(L"ユーザーの文章");
    std::vector<ClipboardFormatData> before = SnapshotClipboard();
    EXPECT_EQ(RunConversionRequest(editor.window(), editor.window(), 1), ConversionEnd::GivenUp);
    WaitForSessionEnd();
    EXPECT_EQ(CtrlKeysSeen(editor), (std::vector<WPARAM>{'C', 'V'}));
    EXPECT_EQ(editor.Text(), L"漢字");
    EXPECT_TRUE(UserClipboardBack(before));
    EXPECT_TRUE(NothingPressed(editor));
}

// Another program holds the clipboard: a short hold is waited out, a hold
// beyond the time-out leaves the editor untouched.
TEST_F(ConversionRequest, ClipboardHeldByAnotherProgram) {
    g_settings.editorTimeout = 600;
    for (DWORD hold : {200u, 1200u}) {
        FakeEditor editor;
        editor.SetSelection(L"漢字");
        PutUnicodeText(L"ユーザーの文章");
        std::vector<ClipboardFormatData> before = SnapshotClipboard();
        HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::thread holder([&] {
            HWND own = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
            for (int i = 0; i < 300 && !OpenClipboard(own); ++i) Sleep(10);
            SetEvent(opened);
            Sleep(hold);
            CloseClipboard();
            DestroyWindow(own);
        });
        ASSERT_EQ(WaitForSingleObject(opened, 5000), WAIT_OBJECT_0);
        ConversionEnd end = RunConversionRequest(editor.window(), editor.window(), 1);
        holder.join();
        CloseHandle(opened);
        bool waited = hold < 600;
        EXPECT_EQ(end, waited ? ConversionEnd::Ended : ConversionEnd::GivenUp) << hold;
        EXPECT_EQ(editor.Pasted(), waited ? L"漢字《かんじ》" : L"") << hold;
        EXPECT_EQ(editor.Keys().size(), waited ? 2u : 0u) << hold;
        EXPECT_TRUE(UserClipboardBack(before)) << hold;
    }
}

TEST_F(ConversionRequest, UsedEntryMovesToTheFront) {
    // Makes sure the other entry leads at first, or the check at the end would hold without any
    // move.
    ASSERT_STREQ(g_app.store->Head()->key, kDirectFlagKey);
    editor.SetSelection(L"漢字");
    RunConversionRequest(editor.window(), editor.window(), 1);
    EXPECT_STREQ(g_app.store->Head()->key, kKanji);
}

TEST_F(ConversionRequest, EmptyClipboardBeforeIsEmptyAfter) {
    ASSERT_TRUE(OpenClipboardPatiently());
    EmptyClipboard();
    CloseClipboard();
    editor.SetSelection(L"漢字");
    RunConversionRequest(editor.window(), editor.window(), 1);
    EXPECT_EQ(editor.Pasted(), L"漢字《かんじ》");
    // The converted text must not stay behind just because there was nothing to put back.
    EXPECT_TRUE(SnapshotClipboard().empty());
}

TEST_F(ConversionRequest, BusyRequestIsDroppedAndReleasesTheEditor) {
    scope.block.owners[2] = HwndToShared(editor.window());
    // Makes the request find another one still running. It must send no key, but still clear the
    // editor's slot, or the editor would stay listed.
    g_app.idle = 0;
    editor.SetSelection(L"漢字");
    RunConversionRequest(editor.window(), editor.window(), 1);
    EXPECT_TRUE(editor.Keys().empty());
    EXPECT_EQ(scope.block.owners[2], 0u);
    g_app.idle = 1;
}

TEST_F(ConversionRequest, EditorThatCannotTakeKeysLeavesTheClipboardAsItWas) {
    HWND gone = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    scope.block.owners[1] = HwndToShared(gone);
    PutSeveralFormats();
    std::vector<ClipboardFormatData> before = SnapshotClipboard();
    RunConversionRequest(gone, gone, 1);
    EXPECT_TRUE(SnapshotClipboard() == before);  // not even written again
    EXPECT_EQ(scope.block.owners[1], 0u);
    EXPECT_EQ(g_app.idle, 1);
}

TEST_F(ConversionRequest, MessageWithoutWindowsChangesNothing) {
    scope.block.owners[2] = HwndToShared(editor.window());
    // With either window missing the request is ignored altogether. Unlike a request dropped as
    // busy, it leaves the editor's slot as it was.
    RunConversionRequest(nullptr, editor.window(), 1);
    RunConversionRequest(editor.window(), nullptr, 1);
    EXPECT_TRUE(editor.Keys().empty());
    EXPECT_EQ(scope.block.owners[2], HwndToShared(editor.window()));
}

}  // namespace
