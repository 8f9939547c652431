// Key injection, the clipboard exchanges and the conversion request, driven
// against an editor stand-in on a thread of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "convert/clipboard_win32.h"
#include "convert/conversion_win32.h"
#include "convert/editor_wait_win32.h"
#include "convert/inject_win32.h"
#include "rubydlg/ruby_thread_win32.h"
#include "convert/selection_key.h"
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

TEST(InjectKey, WindowOfTheCallingThreadIsServedWithoutAttaching) {
    OwnWindow own;
    MSG stale;
    // A key message left in the queue would be mistaken below for the injected one.
    while (PeekMessageW(&stale, own.window, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
    }
    // Attaching a thread to itself fails, so a handled key shows none was
    // tried; nor was the key waited for, which would never have come.
    ASSERT_EQ(InjectKey(own.window, {'V', KeyModCtrl}, EditorWait{}), KeyOutcome::Handled);
    MSG msg{};
    // This thread runs no message loop during the call, so the key is still waiting in the queue
    // and has to be taken out by hand.
    ASSERT_TRUE(PeekMessageW(&msg, own.window, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('V'));
    // A repeat count of one and no other bits; the Alt bit in particular is clear.
    EXPECT_EQ(msg.lParam, 1);
    // Not yet handled, so the key state still shows the combination.
    EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
    EXPECT_TRUE(GetKeyState('V') & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_MENU) & 0x8000);
    BYTE released[256] = {};
    // Ctrl and V still read as pressed on this thread, and later tests may run on it, so the key
    // state is wiped.
    SetKeyboardState(released);
}

TEST(InjectKey, EditorOfAnotherThreadSeesTheCombinationThenReleasedKeys) {
    // The same two keys must come through in both waiting modes, each with an editor that has seen
    // nothing yet.
    for (bool events : {true, false}) {
    FakeEditor editor;
    const EditorWait wait{events, 20, 2000};
    ASSERT_EQ(InjectKey(editor.window(), {'V', KeyModCtrl}, wait), KeyOutcome::Handled);
    ASSERT_EQ(InjectKey(editor.window(), {'1', KeyModAlt}, wait), KeyOutcome::Handled);
    std::vector<SeenKey> keys = editor.Keys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].vk, static_cast<WPARAM>('V'));
    EXPECT_EQ(keys[0].lParam, 1);
    EXPECT_TRUE(keys[0].ctrl && keys[0].key);
    EXPECT_FALSE(keys[0].shift || keys[0].alt);
    EXPECT_EQ(keys[1].vk, static_cast<WPARAM>('1'));
    // Bit 29 is the one Windows sets while Alt is held, here together with a repeat count of one.
    EXPECT_EQ(keys[1].lParam, 0x20000001);
    EXPECT_TRUE(keys[1].alt && keys[1].key);
    // The second key must show no trace of the Ctrl that came with the first.
    EXPECT_FALSE(keys[1].ctrl || keys[1].shift);
    // What the user types next must not arrive as a shortcut.
    SeenKey after = editor.KeyStateNow('1');
    EXPECT_FALSE(after.ctrl || after.alt || after.shift || after.key);
    }
}

// A busy editor takes each key late; the state stays until it has, in both
// modes, and a key it takes only after the time-out still comes with its
// modifiers and leaves nothing pressed.
TEST(InjectKey, KeyStateStaysUntilABusyEditorHasTakenTheKey) {
    // The delay against the time-out decides the outcome: 150 ms within 2000 is handled, 500 ms
    // against 150 is timed out.
    const struct {
        bool events;
        DWORD delay;
        int timeout;
        KeyOutcome outcome;
    } cases[] = {
        {true, 150, 2000, KeyOutcome::Handled},
        {false, 150, 2000, KeyOutcome::Handled},
        {true, 500, 150, KeyOutcome::TimedOut},
    };
    FakeEditor editor(true);
    for (const auto& c : cases) {
        // One editor serves all the cases, so the keys of the case before are dropped first.
        editor.Forget();
        editor.SetKeyDelay(c.delay);
        EXPECT_EQ(InjectKey(editor.window(), {'Z', KeyModCtrl}, EditorWait{c.events, 0, c.timeout}), c.outcome)
            << c.delay;
        // A handled key must be there by the time InjectKey returns; after a time-out it may still
        // be on its way.
        ASSERT_TRUE(editor.Keys().size() == 1 || c.outcome == KeyOutcome::TimedOut);
        // Gives the late key up to three seconds, 300 rounds of 10 ms, to arrive.
        for (int i = 0; i < 300 && editor.Keys().empty(); ++i) Sleep(10);
        std::vector<SeenKey> keys = editor.Keys();
        ASSERT_EQ(keys.size(), 1u) << c.delay;
        EXPECT_TRUE(keys[0].ctrl && keys[0].key) << c.delay;
        SeenKey after{};
        // The release may come a little after the key itself, so it is polled for up to three
        // seconds. The last state read is then checked for all the modifiers.
        for (int i = 0; i < 300; ++i) {
            after = editor.KeyStateNow('Z');
            if (!after.ctrl && !after.key) break;
            Sleep(10);
        }
        EXPECT_FALSE(after.ctrl || after.alt || after.shift || after.key) << c.delay;
    }
}

TEST(InjectKey, TargetThatCannotBeAttachedGetsNothingAndCostsNoWait) {
    HWND gone = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The handle value is kept, but it no longer names a window, so there is no thread to attach
    // to.
    DestroyWindow(gone);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(InjectKey(gone, {'C', KeyModCtrl}, EditorWait{false, 3000, 3000}), KeyOutcome::NotPosted);
    // The wait would have taken six seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(Clipboard, EveryFormatComesBackUnchanged) {
    PutSeveralFormats();
    std::vector<ClipboardFormatData> before = SnapshotClipboard();
    // Guards against an empty comparison: with no formats on the clipboard the loop below would
    // prove nothing.
    ASSERT_GE(before.size(), 5u);
    {
        // The block closes the clipboard again before the second snapshot is taken.
        ClipboardOpen clipboard;
        ASSERT_TRUE(clipboard.ok);
        SavedClipboard saved;
        SaveClipboard(saved);
        EXPECT_GE(saved.items.size(), 5u);
        // Stands for the text a conversion leaves behind; the comparison after the block fails if
        // any of it survives the restore.
        ASSERT_TRUE(PutClipboardText(kKanji));
        RestoreClipboard(saved);
        // Restoring uses the saved items up, so one save serves for one restore.
        EXPECT_TRUE(saved.items.empty());
    }
    std::vector<ClipboardFormatData> after = SnapshotClipboard();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].format, before[i].format) << i;
        EXPECT_TRUE(after[i].bytes == before[i].bytes) << "format " << before[i].format;
        // Two empty byte strings would compare equal without showing anything, so each format but
        // the palette must have brought data.
        EXPECT_FALSE(before[i].bytes.empty() && before[i].format != CF_PALETTE) << "format " << before[i].format;
    }
}

TEST(Clipboard, EmptyClipboardStaysEmpty) {
    ASSERT_TRUE(OpenClipboardPatiently());
    EmptyClipboard();
    SavedClipboard saved;
    SaveClipboard(saved);
    EXPECT_TRUE(saved.items.empty());
    ASSERT_TRUE(PutClipboardText(kKanji));
    RestoreClipboard(saved);
    // Even with nothing saved, the restore must clear the clipboard, or the converted text would
    // stay on it.
    EXPECT_EQ(CountClipboardFormats(), 0);
    CloseClipboard();
}

TEST(Clipboard, SavedDataIsBounded) {
    ASSERT_TRUE(OpenClipboardPatiently());
    EmptyClipboard();
    std::vector<BYTE> big(600, 0xA5), small(100, 0x5A);
    // Windows derives no further formats from registered ones, so the clipboard holds exactly the
    // three blocks put there and the saved items can be counted.
    UINT first = RegisterClipboardFormatW(L"YomixConvertTestFirst");
    UINT second = RegisterClipboardFormatW(L"YomixConvertTestSecond");
    UINT third = RegisterClipboardFormatW(L"YomixConvertTestThird");
    PutBlock(first, big.data(), big.size());
    PutBlock(second, big.data(), big.size());
    PutBlock(third, small.data(), small.size());
    SavedClipboard saved;
    // The limit is 1000 bytes: the first block takes 600, the second would make 1200 and is passed
    // over, the third brings it to about 700.
    SaveClipboard(saved, 1000);
    // The second block no longer fits; the smaller third one still does.
    ASSERT_EQ(saved.items.size(), 2u);
    EXPECT_EQ(saved.items[0].format, first);
    EXPECT_EQ(saved.items[1].format, third);
    EXPECT_LE(saved.bytes, 1000u);
    RestoreClipboard(saved);
    EXPECT_TRUE(IsClipboardFormatAvailable(first));
    // What did not fit is lost for good, since the restore replaces the whole contents.
    EXPECT_FALSE(IsClipboardFormatAvailable(second));
    EXPECT_TRUE(IsClipboardFormatAvailable(third));
    CloseClipboard();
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

TEST(Clipboard, ExchangeHoldsTheMutexAndClearsTheIdleFlag) {
    AppStateScope scope;
    {
        ClipboardExchange exchange;
        EXPECT_EQ(g_app.idle, 0);
        // Starts as a failure, so the check below cannot pass on a value the thread never wrote.
        std::atomic<DWORD> wait{WAIT_FAILED};
        // A mutex can be taken again by the thread that holds it, so only another thread can show
        // that it is held. The zero wait answers at once.
        std::thread other([&] { wait = WaitForSingleObject(g_app.clipboardMutex, 0); });
        other.join();
        EXPECT_EQ(wait.load(), static_cast<DWORD>(WAIT_TIMEOUT));
    }
    EXPECT_EQ(g_app.idle, 1);
    std::atomic<DWORD> wait{WAIT_FAILED};
    std::thread other([&] {
        wait = WaitForSingleObject(g_app.clipboardMutex, 0);
        // The thread must give the mutex back before it ends, or the next wait would report it as
        // abandoned.
        if (wait == WAIT_OBJECT_0) ReleaseMutex(g_app.clipboardMutex);
    });
    other.join();
    EXPECT_EQ(wait.load(), static_cast<DWORD>(WAIT_OBJECT_0));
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
    // Each row runs in both waiting modes and must give the same result in each.
    for (int mode : {1, 0})
    for (const RequestCase& c : cases) {
        // Hides the fixture's editor, so pasted text and seen keys start empty for each row.
        FakeEditor editor;
        g_settings.waitForEditor = mode;
        g_settings.getKeyString = c.getKeyString;
        scope.block.selWordKey = c.selectWord;
        editor.SetSelection(c.selection);
        PutSeveralFormats();
        std::vector<ClipboardFormatData> before = SnapshotClipboard();
        // Lists the editor as having a request under way; the request has to find this slot and
        // clear it, whichever index it has.
        scope.block.owners[7] = HwndToShared(editor.window());

        RunConversionRequest(editor.window(), editor.window(), c.keyNumber);

        EXPECT_EQ(editor.Pasted(), c.pasted) << c.name << ", WaitForEditor " << mode;
        EXPECT_EQ(CtrlKeysSeen(editor), c.keys) << c.name << ", WaitForEditor " << mode;
        // Both the capture and the paste go through the clipboard, yet each format the user had
        // there must be back.
        EXPECT_TRUE(SnapshotClipboard() == before) << c.name << ", WaitForEditor " << mode;
        EXPECT_EQ(scope.block.owners[7], 0u) << c.name;
        EXPECT_EQ(g_app.idle, 1) << c.name;
    }
}

// Nothing the editor reads as pressed once a request is over.
bool NothingPressed(FakeEditor& editor) {
    // Asks after the two letters this request injects; each answer also covers Ctrl, Alt and
    // Shift.
    for (WPARAM vk : {WPARAM('C'), WPARAM('V')}) {
        SeenKey now = editor.KeyStateNow(vk);
        if (now.ctrl || now.alt || now.shift || now.key) return false;
    }
    return true;
}

// An editor whose loop is busy before each key message. While it answers
// within EditorTimeout every conversion is right in both modes; when it does
// not, the request is abandoned: nothing pasted, the clipboard back, and the
// late key still arrives as Ctrl+C rather than as a letter.
TEST_F(ConversionRequest, BusyEditorConvertsOrIsLeftAlone) {
    const struct {
        int waitForEditor;
        DWORD delay;
        int timeout;
        bool converts;
    } cases[] = {
        {1, 0, 2000, true},   {1, 100, 2000, true}, {1, 400, 2000, true},
        {0, 100, 2000, true}, {0, 400, 2000, true}, {1, 500, 200, false},
    };
    FakeEditor editor(true);  // the time-out case last: its late key follows the request
    for (const auto& c : cases) {
        // The editor is shared by the cases, so what it saw in the one before is cleared.
        editor.Forget();
        editor.SetKeyDelay(c.delay);
        g_settings.waitForEditor = c.waitForEditor;
        g_settings.editorTimeout = c.timeout;
        editor.SetSelection(L"漢字");
        PutSeveralFormats();
        std::vector<ClipboardFormatData> before = SnapshotClipboard();
        std::string name = "delay " + std::to_string(c.delay) + ", WaitForEditor " + std::to_string(c.waitForEditor);

        RunConversionRequest(editor.window(), editor.window(), 1);

        EXPECT_EQ(editor.Pasted(), c.converts ? L"漢字《かんじ》" : L"") << name;
        EXPECT_TRUE(SnapshotClipboard() == before) << name;
        if (!c.converts) {
            // The late copy key arrives after all; nothing follows it.
            for (int i = 0; i < 300 && editor.Keys().empty(); ++i) Sleep(10);
            // Waits one more key delay, so that a paste key sent by mistake would have arrived
            // before the keys are compared.
            Sleep(c.delay);
        }
        EXPECT_EQ(CtrlKeysSeen(editor), c.converts ? (std::vector<WPARAM>{'C', 'V'}) : (std::vector<WPARAM>{'C'}))
            << name;
        EXPECT_TRUE(NothingPressed(editor)) << name;
        EXPECT_EQ(g_app.idle, 1) << name;
    }
}

TEST_F(ConversionRequest, SelectionWithoutAShiftJisFormIsLeftAlone) {
    // The letter é has no Shift-JIS form. It stands once in the key and once only in the rest of
    // the selection, and either is enough to stop the request.
    for (const wchar_t* selection : {L"caf\u00e9", L"漢字\r\n\u00e9"}) {
        FakeEditor editor;
        editor.SetSelection(selection);
        PutSeveralFormats();
        std::vector<ClipboardFormatData> before = SnapshotClipboard();
        EXPECT_EQ(RunConversionRequest(editor.window(), editor.window(), 1), ConversionEnd::NotShiftJis);
        EXPECT_EQ(editor.Pasted(), L"");
        // The copy key has already gone out, since the text is known only after it; the paste key
        // must not follow.
        EXPECT_EQ(CtrlKeysSeen(editor), (std::vector<WPARAM>{'C'}));
        EXPECT_TRUE(SnapshotClipboard() == before);
        EXPECT_EQ(g_app.idle, 1);
    }
}

TEST_F(ConversionRequest, EditorThatNeverReadsThePasteEndsTheRequestAtItsKey) {
    // Far longer than the five seconds allowed below, so a request that waited for the clipboard
    // to be read would show.
    g_settings.editorTimeout = 10000;
    editor.SetReadsPaste(false);
    editor.SetSelection(L"漢字");
    PutUnicodeText(L"ユーザーの文章");
    std::vector<ClipboardFormatData> before = SnapshotClipboard();
    DWORD start = GetTickCount();
    RunConversionRequest(editor.window(), editor.window(), 1);
    // The editor handled its key; the request did not sit out the time-out.
    EXPECT_LT(GetTickCount() - start, 5000u);
    EXPECT_EQ(CtrlKeysSeen(editor), (std::vector<WPARAM>{'C', 'V'}));
    EXPECT_TRUE(SnapshotClipboard() == before);
    EXPECT_TRUE(NothingPressed(editor));
}

// Another program holds the clipboard: a short hold is waited out, a hold
// beyond the time-out leaves the editor untouched.
TEST_F(ConversionRequest, ClipboardHeldByAnotherProgram) {
    g_settings.editorTimeout = 600;
    // Against the time-out of 600 ms, a hold of 200 ms is waited out and one of 1200 ms is not.
    for (DWORD hold : {200u, 1200u}) {
        FakeEditor editor;
        editor.SetSelection(L"漢字");
        PutUnicodeText(L"ユーザーの文章");
        std::vector<ClipboardFormatData> before = SnapshotClipboard();
        // Tells this thread when the holder has finished trying to open the clipboard, so the
        // request does not start before it.
        HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::thread holder([&] {
            // A message-only window, made on the holder's own thread, to open the clipboard with.
            HWND own = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
            for (int i = 0; i < 300 && !OpenClipboard(own); ++i) Sleep(10);
            SetEvent(opened);
            Sleep(hold);
            CloseClipboard();
            DestroyWindow(own);
        });
        ASSERT_EQ(WaitForSingleObject(opened, 5000), WAIT_OBJECT_0);
        RunConversionRequest(editor.window(), editor.window(), 1);
        // The longer hold outlasts the request, so the holder must finish before the clipboard can
        // be read for the comparison.
        holder.join();
        CloseHandle(opened);
        bool waited = hold < 600;
        EXPECT_EQ(editor.Pasted(), waited ? L"漢字《かんじ》" : L"") << hold;
        // No key at all after the long hold: the clipboard has to be won before the copy key is
        // sent.
        EXPECT_EQ(editor.Keys().size(), waited ? 2u : 0u) << hold;
        EXPECT_TRUE(SnapshotClipboard() == before) << hold;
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
    // The slot holds the handle of a window that no longer exists; it must be cleared all the
    // same.
    scope.block.owners[1] = HwndToShared(gone);
    PutSeveralFormats();
    std::vector<ClipboardFormatData> before = SnapshotClipboard();
    RunConversionRequest(gone, gone, 1);
    EXPECT_TRUE(SnapshotClipboard() == before);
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
