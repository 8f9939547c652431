// Conversion requests that open the ruby dialog: the dialog thread, the
// paste after OK, the undo after a cancelled cut, against an editor
// stand-in on a thread of its own.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "convert/conversion_win32.h"
#include "convert_test_support.h"

using namespace converttest;

namespace {

const char kKanji[] = "\x8A\xBF\x8E\x9A";                 // 漢字
const char kKanjiReading[] = "\x82\xA9\x82\xF1\x82\xB6";  // かんじ

bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        Sleep(10);
    }
    return false;
}

std::wstring ControlText(HWND dialog, int id) {
    wchar_t text[256] = L"";
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

std::vector<WPARAM> VirtualKeys(FakeEditor& editor) {
    std::vector<WPARAM> vks;
    for (const SeenKey& k : editor.Keys()) vks.push_back(k.vk);
    return vks;
}

class ConversionDialog : public testing::Test {
protected:
    AppStateScope scope;
    FakeEditor editor;

    void SetUp() override {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&icc);
        Entry* kanji = g_app.store->NewEntry(FlagDirect, kKanji, kKanjiReading);
        g_app.store->Add(kanji, false, false);
        scope.block.owners[4] = HwndToShared(editor.window());
    }
    // The dialog closes, its thread pastes or undoes, and the editor is free again.
    void ExpectRequestEnded() {
        EXPECT_TRUE(WaitUntil([&] { return scope.block.owners[4] == 0; }));
        EXPECT_TRUE(WaitUntil([&] { return g_app.idle == 1 && WaitForSingleObject(g_app.clipboardMutex, 0) == WAIT_OBJECT_0; }));
        ReleaseMutex(g_app.clipboardMutex);
    }
};

TEST_F(ConversionDialog, NewWordOpensOnANewEntryWithTheDefaultFlags) {
    g_settings.defaultFlags = FlagEveryTime;
    editor.SetSelection(L"今日");
    RunConversionRequest(editor.window(), editor.window(), 1);
    HWND dialog = WaitForRubyDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), editor.window());
    EXPECT_EQ(ControlText(dialog, 1004), L"今日");
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1011), BST_CHECKED);  // every time, from the defaults
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1010), BST_UNCHECKED);
    // The request is over for the main thread; the editor stays listed until the dialog closes.
    EXPECT_EQ(g_app.idle, 1);
    EXPECT_EQ(scope.block.owners[4], HwndToShared(editor.window()));
    // The capture was a copy: switching to cut meanwhile must not make the
    // cancel undo some unrelated edit.
    g_settings.getKeyString = 1;
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ExpectRequestEnded();
    EXPECT_EQ(VirtualKeys(editor), (std::vector<WPARAM>{'C'}));  // copied, so no undo
    EXPECT_EQ(editor.Pasted(), L"");
    EXPECT_EQ(g_app.store->Find("\x8D\xA1\x93\xFA", false), nullptr);  // 今日 was not stored
}

TEST_F(ConversionDialog, OkPastesTheOutputAndPutsTheClipboardBack) {
    PutSeveralFormats();
    std::vector<ClipboardFormatData> before = SnapshotClipboard();
    // A selection over a line end: the dialog shows the key only, and the
    // rest goes back after the output.
    editor.SetSelection(L"漢字\r\n二行目");
    // Key 2 asks even for a stored entry; the dialog works on a copy of it.
    RunConversionRequest(editor.window(), editor.window(), 2);
    HWND dialog = WaitForRubyDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ControlText(dialog, 1004), L"漢字");
    EXPECT_EQ(ControlText(dialog, 1007), L"かんじ");
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1010), BST_CHECKED);  // the stored direct-output flag
    CheckDlgButton(dialog, 1010, BST_UNCHECKED);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1010, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1010)));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !editor.Pasted().empty(); }));
    EXPECT_EQ(editor.Pasted(), L"漢字《かんじ》\r\n二行目");
    ExpectRequestEnded();
    EXPECT_EQ(VirtualKeys(editor), (std::vector<WPARAM>{'C', 'V'}));
    EXPECT_TRUE(UserClipboardBack(before));
    // OK stored the copy back over the entry, direct output now off.
    Entry* stored = g_app.store->Find(kKanji, false);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->flags & FlagDirect, 0);
    EXPECT_EQ(g_app.store->Count(), 1u);
}

TEST_F(ConversionDialog, CancelAfterACutGivesTheTextBackOnce) {
    g_settings.getKeyString = 1;
    editor.SetSelection(L"明日");
    RunConversionRequest(editor.window(), editor.window(), 1);
    HWND dialog = WaitForRubyDialog();
    ASSERT_NE(dialog, nullptr);
    // What counts is how this selection was captured, not the setting now.
    g_settings.getKeyString = 0;
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([&] { return editor.Keys().size() == 2; }));
    ExpectRequestEnded();
    Sleep(200);  // a second undo would have arrived by now
    EXPECT_EQ(VirtualKeys(editor), (std::vector<WPARAM>{'X', 'Z'}));
    EXPECT_EQ(editor.Pasted(), L"");
}

// Without a dialog the request ends as after a cancel: the cut text comes
// back and the editor takes requests again.
TEST_F(ConversionDialog, DialogThatCannotBeCreatedEndsAsACancel) {
    g_app.instance = GetModuleHandleW(L"kernel32.dll");  // no dialog template there
    g_settings.getKeyString = 1;
    editor.SetDocument(L"今日は", L"明日", L"の日");
    RunConversionRequest(editor.window(), editor.window(), 1);
    ExpectRequestEnded();
    EXPECT_EQ(VirtualKeys(editor), (std::vector<WPARAM>{'X', 'Z'}));
    EXPECT_EQ(editor.Text(), L"今日は明日の日");
    EXPECT_EQ(FindRubyDialog(), nullptr);
}

// The dialog's paste is given up like any step: nothing of the user's is
// pasted when the late key comes, and the main window hears of it for its
// notice.
TEST_F(ConversionDialog, PasteGivenUpAfterOkTellsTheMainWindow) {
    HWND receiver = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    g_app.mainWindow = receiver;
    g_settings.editorTimeout = 300;
    editor.SetModes({.keyDelay = 700, .delayedKey = 'V'});
    editor.SetDocument(L"今日は", L"漢字", L"の日");
    PutSeveralFormats();
    std::vector<ClipboardFormatData> before = SnapshotClipboard();
    RunConversionRequest(editor.window(), editor.window(), 2);
    HWND dialog = WaitForRubyDialog();
    ASSERT_NE(dialog, nullptr);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    MSG notice{};
    EXPECT_TRUE(WaitUntil([&] { return PeekMessageW(&notice, receiver, MsgConversionNotice, MsgConversionNotice, PM_REMOVE) != FALSE; }));
    EXPECT_EQ(static_cast<ConversionEnd>(notice.wParam), ConversionEnd::GivenUp);
    ExpectRequestEnded();
    EXPECT_EQ(editor.Text(), L"今日は漢字の日");
    EXPECT_TRUE(UserClipboardBack(before));
    EXPECT_TRUE(NothingPressed(editor));
    DestroyWindow(receiver);
}

}  // namespace
