// The settings sheet and its two pages, run for real and driven by messages
// from a second thread: the pages' checks, OK and Cancel, the single-instance
// rule and the title list.
#include "settings/settings_sheet_win32.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "base/app_state_win32.h"
#include "base/filesys.h"
#include "base/ini_file.h"
#include "notation/notation.h"
#include "settings/notation_page.h"
#include "app/main_window_win32.h"
#include "base/dpi_win32.h"
#include "res/key_chooser_ids.h"
#include "res/resource.h"
#include "res/settings_ids.h"
#include "settings/key_field_win32.h"
#include "sheet_test_support.h"
#include "shell_test_support.h"
#include "text/wintext_win32.h"

namespace {

using sheettest::RunSheet;
using sheettest::RunSheetBy;
using sheettest::SheetDriver;
using shelltest::SeenBox;
using shelltest::TestWindow;

// Zero-based page positions. Driver calls take them to pick a page, and ExpectRefused compares
// them with the number the driver reports as the current page, so they have to follow the sheet's
// own page order.
constexpr int kKeysPage = 0;
constexpr int kEditorPage = 1;
constexpr int kNotationPage = 2;

// The owner asks the sheet for itself on this message and answers its result.
constexpr UINT kAskForSheet = WM_APP + 1;

// Window procedure of the hidden owner. A sheet belongs to the thread that opens it, so the
// driver's thread does not call ShowSettingsSheet itself. It sends a message here, and the call
// then runs on the owner's thread, inside the loop of the sheet that is already open.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Menu commands take the main window's own way to the sheet.
    if (message == WM_COMMAND) return MainWindowProc(window, message, wParam, lParam);
    // The result travels back as the message result, so SendMessageW in the driver's thread
    // returns what ShowSettingsSheet returned.
    if (message == kAskForSheet) return ShowSettingsSheet(window);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Compares the numbers KeyComboValue makes of the two combinations. Taking KeyCombo by value lets
// a call write the expected key as plain braces, such as {VK_F12, 0}.
bool SameKey(KeyCombo a, KeyCombo b) { return KeyComboValue(a) == KeyComboValue(b); }

// Field by field, so that a failure names what changed.
void ExpectSameSettings(const Settings& a, const Settings& b) {
    EXPECT_EQ(a.maxStringLen, b.maxStringLen);
    EXPECT_EQ(a.maxDataSave, b.maxDataSave);
    EXPECT_EQ(a.keyDownWait, b.keyDownWait);
    EXPECT_EQ(a.waitForEditor, b.waitForEditor);
    EXPECT_EQ(a.editorTimeout, b.editorTimeout);
    EXPECT_EQ(a.unuseEveryTime, b.unuseEveryTime);
    EXPECT_EQ(a.defaultFlags, b.defaultFlags);
    // The three lists are compared over their whole storage, so a change behind a terminating zero
    // counts as a difference too. The data file name further down is compared only up to its zero.
    EXPECT_EQ(std::memcmp(a.sideDotList, b.sideDotList, sizeof a.sideDotList), 0);
    EXPECT_EQ(std::memcmp(a.sideLineList, b.sideLineList, sizeof a.sideLineList), 0);
    EXPECT_EQ(std::memcmp(a.noteList, b.noteList, sizeof a.noteList), 0);
    EXPECT_EQ(a.rubyType, b.rubyType);
    EXPECT_EQ(a.barWhenUnknown, b.barWhenUnknown);
    EXPECT_STREQ(a.dataFile, b.dataFile);
    EXPECT_EQ(a.getKeyString, b.getKeyString);
    EXPECT_EQ(a.rubyDlgWidth, b.rubyDlgWidth);
    EXPECT_EQ(a.rubyDlgHeight, b.rubyDlgHeight);
}

// The shared block and the INI file hold text as Shift-JIS bytes while the tests write wide
// literals, so expected text passes through here before bytes are compared or counted.
std::string Sjis(const std::wstring& wide) { return ToSjis(wide); }

// The INI file beside the test program, which the sheet writes on OK: its
// bytes (or its absence) are put back when the test ends.
class IniFileGuard {
public:
    // Remembers the file before a test can touch it. The result of the read tells an absent file
    // from an empty one, and the destructor needs that difference.
    IniFileGuard() : path_(IniPath()) { existed_ = ReadWholeFile(path_, bytes_, nullptr); }
    // Whatever the test left is deleted in either case. The old bytes are written back only if
    // there was a file, so a run that began without an INI file ends without one.
    ~IniFileGuard() {
        DeleteSysFile(path_);
        if (existed_) Write(bytes_);
    }
    IniFileGuard(const IniFileGuard&) = delete;
    IniFileGuard& operator=(const IniFileGuard&) = delete;

    // Replaces the file, so that afterwards it holds exactly the given bytes. The ASSERT macros
    // leave a function by a plain return, which is why this one returns void; a failure ends Write
    // but not its caller.
    void Write(const std::string& bytes) const {
        DeleteSysFile(path_);
        SysFileGuard file(CreateNewNoShare(path_));
        ASSERT_TRUE(file.f);
        ASSERT_TRUE(WriteSysFile(file.f, bytes.data(), bytes.size()));
    }
    // The result of the read is not looked at, so this alone does not report a missing file. It
    // serves comparisons of raw bytes, where quotes and line ends matter.
    std::string Read() const {
        std::string bytes;
        ReadWholeFile(path_, bytes, nullptr);
        return bytes;
    }
    // The fallback -12345 is a value no test stores, so a missing entry cannot pass for a written
    // 0 or -1. One test also uses it the other way round, to show that nothing was written.
    int Int(const char* key) const { return IniGetInt(path_, "Application", key, -12345); }
    std::string String(const char* key) const { return IniGetString(path_, "Application", key, "?", 256); }

private:
    std::string path_;
    std::string bytes_;
    bool existed_ = false;
};

// Gives each test its own shared block, default settings and hidden owner window, and points the
// program's globals at them. The INI guard is a member, so it reads the file before SetUp runs and
// restores it after TearDown, when the owner window is already gone.
class SettingsSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals are saved before anything that can fail. TearDown runs even when an ASSERT
        // ends SetUp early, and it must then find the real values to put back.
        savedInstance_ = g_app.instance;
        savedShared_ = g_app.shared;
        savedMain_ = g_app.mainWindow;
        savedSettings_ = g_settings;
        // The style has no WS_VISIBLE, so the owner stays hidden. The test of the sheet's position
        // depends on this, because it expects the sheet in the middle of the work area.
        owner_ = std::make_unique<TestWindow>(OwnerProc, WS_OVERLAPPEDWINDOW, 100, 100, 400, 300);
        ASSERT_TRUE(owner_->get());

        // The program's defaults, with the title start-up puts in.
        block_ = SharedBlock{};
        // Gives each entry a different, recognisable value. Entry 31, for example, becomes 0x501F,
        // and the test that stores every field looks for it there after OK.
        for (uint32_t i = 0; i < SharedTableSize; ++i) block_.dialogs[i] = 0x5000 + i;
        std::strcpy(block_.title, Sjis(L" - メモ帳").c_str());
        block_.matchType = MatchSuffix;
        // The block holds the window in its shared form, so later comparisons convert the owner's
        // handle with HwndToShared as well.
        block_.mainWindow = HwndToShared(owner_->get());
        block_.messages[0] = MsgConvertKey1;
        block_.messages[1] = MsgConvertKey2;
        block_.messages[2] = MsgConvertKey3;
        block_.ready = 1;
        // Keys 1 and 2 share F12 and differ by Shift alone. Key 3 and the select-word key stay
        // empty, which the refusal tests need, and neither key 2 nor key 3 is in use.
        block_.hotKey = {VK_F12, 0};
        block_.hotKey2 = {VK_F12, KeyModShift};
        block_.copyKey = {'C', KeyModCtrl};
        block_.cutKey = {'X', KeyModCtrl};
        block_.pasteKey = {'V', KeyModCtrl};
        block_.undoKey = {'Z', KeyModCtrl};
        // Has to follow the key assignments above, since the scan codes are worked out from the
        // keys in the block.
        ComputeScanCodes(block_);

        g_app.instance = GetModuleHandleW(nullptr);
        // From here on the sheet reads from and stores into the fixture's block, so the tests can
        // check block_ directly once the sheet has closed.
        g_app.shared = &block_;
        g_app.mainWindow = owner_->get();
        g_settings = Settings{};
    }
    // The window goes first, while g_app still points at this test's block and window. Only then
    // are the saved globals put back.
    void TearDown() override {
        owner_.reset();
        g_app.instance = savedInstance_;
        g_app.shared = savedShared_;
        g_app.mainWindow = savedMain_;
        g_settings = savedSettings_;
    }

    HWND owner() const { return owner_->get(); }

    // The block g_app.shared points to during a test. A test that wants other starting values
    // changes it before it opens the sheet.
    SharedBlock block_{};
    IniFileGuard ini_;
    std::unique_ptr<TestWindow> owner_;

private:
    HINSTANCE savedInstance_ = nullptr;
    SharedBlock* savedShared_ = nullptr;
    HWND savedMain_ = nullptr;
    Settings savedSettings_{};
};

// The message of a refused OK, its focus and that the sheet stays open on
// the page that was showing.
void ExpectRefused(const SheetDriver& d, const wchar_t* message, HWND focus, int page, const char* what) {
    // Presses OK and collects the texts of the message box that answers it. The sheet must still
    // be running afterwards, so a test can correct the field and press OK again in the same run.
    SeenBox box = d.PressOkRefused();
    // Without a box the remaining checks mean nothing, so the helper stops here. This returns from
    // the helper alone; the calling test goes on with its next step.
    ASSERT_TRUE(box.seen) << what;
    // The box yields several texts, such as its button's caption, so the message may stand
    // anywhere among them but must match in full. On failure the length of the last text is
    // printed, as a wide string does not go into the narrow stream.
    EXPECT_NE(std::find(box.texts.begin(), box.texts.end(), std::wstring(message)), box.texts.end())
        << what << ": " << (box.texts.empty() ? L"" : box.texts.back()).size();
    // A null focus is an expectation of its own: no control may have the focus. It is used when
    // the empty field is on a page that does not exist yet.
    if (focus)
        EXPECT_TRUE(d.FocusIn(focus)) << what;
    else
        EXPECT_EQ(d.Focus(), nullptr) << what;
    EXPECT_TRUE(d.IsOpen()) << what;
    EXPECT_EQ(d.CurrentPage(), page) << what;
}

// Walks one open sheet through its refusals. The order it fixes is key 1, key 2 if in use, key 3
// if in use, then the select-word key, which is demanded only while key 3 is in use.
TEST_F(SettingsSheetTest, KeysPageRefusesInOrderAndACorrectedOkStoresBothPages) {
    int result = RunSheet(owner(), [&](SheetDriver& d) {
        // An ASSERT inside the driver's function ends that function alone. The checks after
        // RunSheet still run.
        ASSERT_TRUE(d.Page(kKeysPage));
        EXPECT_EQ(d.Page(kEditorPage), nullptr);  // made when its tab is first chosen
        EXPECT_TRUE(SameKey(d.Key(kKeysPage, IDC_KEY1), {VK_F12, 0}));
        EXPECT_TRUE(SameKey(d.Key(kKeysPage, IDC_KEY2), {VK_F12, KeyModShift}));
        EXPECT_FALSE(d.Checked(kKeysPage, IDC_USE_KEY2));
        EXPECT_FALSE(d.Enabled(kKeysPage, IDC_KEY2));
        EXPECT_FALSE(d.Enabled(kKeysPage, IDC_KEY2_CHOOSE));
        EXPECT_FALSE(d.Enabled(kKeysPage, IDC_KEY3));

        // Key 1 with modifiers but no key counts as empty, and is reported
        // before key 2, which is empty too.
        d.Tick(kKeysPage, IDC_USE_KEY2, true);
        EXPECT_TRUE(d.Enabled(kKeysPage, IDC_KEY2));
        EXPECT_TRUE(d.Enabled(kKeysPage, IDC_KEY2_CHOOSE));
        // Both keys are made empty before OK is pressed. With one of them empty the test could not
        // tell which check comes first.
        d.SetKey(kKeysPage, IDC_KEY1, {0, KeyModCtrl});
        d.SetKey(kKeysPage, IDC_KEY2, {0, 0});
        ExpectRefused(d, L"変換実行キーが未入力です。", d.Control(kKeysPage, IDC_KEY1), kKeysPage, "key 1");

        d.SetKey(kKeysPage, IDC_KEY1, {VK_F11, 0});
        ExpectRefused(d, L"キー２が未入力です。", d.Control(kKeysPage, IDC_KEY2), kKeysPage, "key 2");

        // Ctrl+F11 beside a plain F11 as key 1 is accepted: the next refusal is about key 3, not
        // about the shared key.
        d.SetKey(kKeysPage, IDC_KEY2, {VK_F11, KeyModCtrl});
        d.Tick(kKeysPage, IDC_USE_KEY3, true);
        EXPECT_TRUE(d.Enabled(kKeysPage, IDC_KEY3));
        EXPECT_TRUE(d.Enabled(kKeysPage, IDC_KEY3_CHOOSE));
        // Key 3 is empty because the fixture never sets it; ticking its box is enough to make it
        // required.
        ExpectRefused(d, L"キー３が未入力です。", d.Control(kKeysPage, IDC_KEY3), kKeysPage, "key 3");

        // The select-word key is on the page never opened: its message comes
        // from this page, and the focus goes nowhere.
        d.SetKey(kKeysPage, IDC_KEY3, {VK_F10, 0});
        ExpectRefused(d, L"単語選択キーが未入力です。", nullptr, kKeysPage, "select-word key, other page unopened");
        // The refusal must not have created the editor page as a side effect.
        EXPECT_EQ(d.Page(kEditorPage), nullptr);

        // Once that page exists it asks for the key itself, at its field.
        d.SelectPage(kEditorPage);
        ASSERT_TRUE(d.Page(kEditorPage));
        EXPECT_TRUE(d.Enabled(kEditorPage, IDC_SEL_WORD_KEY));
        EXPECT_TRUE(d.Enabled(kEditorPage, IDC_SEL_WORD_KEY_CHOOSE));
        ExpectRefused(d, L"単語選択キーが未入力です。", d.Control(kEditorPage, IDC_SEL_WORD_KEY), kEditorPage,
                      "select-word key, other page open");

        // Key 3 given up on the first page: the field is disabled at once and
        // no longer demanded.
        d.Tick(kKeysPage, IDC_USE_KEY3, false);
        EXPECT_FALSE(d.Enabled(kEditorPage, IDC_SEL_WORD_KEY));
        EXPECT_FALSE(d.Enabled(kEditorPage, IDC_SEL_WORD_KEY_CHOOSE));
        d.SetText(kEditorPage, IDC_TITLE, L"無題 - Editor");
        // Choosing to cut makes the cut and undo keys required. Both still hold the fixture's
        // Ctrl+X and Ctrl+Z, so the OK that follows goes through.
        d.ChooseRadio(kEditorPage, IDC_CAPTURE_COPY, IDC_CAPTURE_CUT, IDC_CAPTURE_CUT);
        EXPECT_TRUE(d.PressOk());
    });
    // A stored sheet returns something other than 0 and a cancelled one returns 0. The tests rely
    // on no particular non-zero value.
    EXPECT_NE(result, 0);

    EXPECT_TRUE(SameKey(block_.hotKey, {VK_F11, 0}));
    EXPECT_TRUE(SameKey(block_.hotKey2, {VK_F11, KeyModCtrl}));
    EXPECT_TRUE(SameKey(block_.hotKey3, {VK_F10, 0}));  // kept while not in use
    EXPECT_EQ(block_.useHotKey2, 1);
    EXPECT_EQ(block_.useHotKey3, 0);
    EXPECT_EQ(ToWide(block_.title), L"無題 - Editor");
    // 1 stands for capturing by cutting. A sheet left on copying stores 0, as the test that stores
    // every field shows.
    EXPECT_EQ(g_settings.getKeyString, 1);
    EXPECT_EQ(ini_.Int("HotKey"), VK_F11);
    EXPECT_EQ(ini_.Int("HotKey2Modifier"), KeyModCtrl);
    EXPECT_EQ(ini_.Int("HotKey3"), VK_F10);
    EXPECT_EQ(ini_.Int("UseHotKey2"), 1);
    EXPECT_EQ(ini_.Int("UseHotKey3"), 0);
    // String returns the title without the quotes that surround it in the file; the raw bytes with
    // the quotes are checked in another test.
    EXPECT_EQ(ToWide(ini_.String("Title")), L"無題 - Editor");
    EXPECT_EQ(ini_.Int("GetKeyString"), 1);
}

// Fixes the editor page's order of checks: title, then the copy or the cut key depending on the
// capture choice, then paste, then undo when cutting. Several fields are empty at once at each
// step, so a changed order would show a different message.
TEST_F(SettingsSheetTest, EditorPageRefusesInOrderAndKeepsTheTitleWithinItsLimit) {
    // Set before the sheet opens so that the combo box can be seen to take up the stored value
    // rather than its first entry.
    block_.matchType = MatchPrefix;
    int result = RunSheet(owner(), [&](SheetDriver& d) {
        d.SelectPage(kEditorPage);
        ASSERT_TRUE(d.Page(kEditorPage));
        EXPECT_EQ(d.Text(kEditorPage, IDC_TITLE), L" - メモ帳");
        // The index in the combo box is the stored match type itself, with no table between them,
        // so the order of the entries has to stay in step with the Match constants.
        EXPECT_EQ(SendMessageW(d.Control(kEditorPage, IDC_MATCH_TYPE), CB_GETCURSEL, 0, 0), MatchPrefix);
        EXPECT_EQ(SendMessageW(d.Control(kEditorPage, IDC_MATCH_TYPE), CB_GETCOUNT, 0, 0), 4);
        EXPECT_TRUE(d.Checked(kEditorPage, IDC_CAPTURE_COPY));
        EXPECT_TRUE(d.Enabled(kEditorPage, IDC_COPY_KEY));
        EXPECT_FALSE(d.Enabled(kEditorPage, IDC_CUT_KEY));
        EXPECT_FALSE(d.Enabled(kEditorPage, IDC_UNDO_KEY_CHOOSE));
        EXPECT_TRUE(d.Enabled(kEditorPage, IDC_PASTE_KEY));
        EXPECT_FALSE(d.Enabled(kEditorPage, IDC_SEL_WORD_KEY));  // key 3 is not in use
        EXPECT_TRUE(SameKey(d.Key(kEditorPage, IDC_UNDO_KEY), {'Z', KeyModCtrl}));

        // Typing beyond 255 bytes is cut back by the limiter.
        HWND title = d.Control(kEditorPage, IDC_TITLE);
        // 130 characters of two bytes each make 260 bytes, 5 over the limit.
        d.SetText(kEditorPage, IDC_TITLE, std::wstring(130, L'字'));
        // The notification is sent by hand, so the limiter runs whether or not setting the text
        // raised it.
        SendMessageW(d.Page(kEditorPage), WM_COMMAND, MAKEWPARAM(IDC_TITLE, CBN_EDITUPDATE),
                     reinterpret_cast<LPARAM>(title));
        // 255 bytes would end in the middle of the 128th character. The limiter drops that
        // character whole and leaves 254 bytes.
        EXPECT_EQ(Sjis(d.Text(kEditorPage, IDC_TITLE)).size(), 254u);  // 127 whole characters

        d.SetText(kEditorPage, IDC_TITLE, L"");
        // Copy, cut and undo are all emptied here. The first refusal must still be about the
        // title, and the second about the copy key alone, because cut and undo do not matter while
        // copying is chosen.
        d.SetKey(kEditorPage, IDC_COPY_KEY, {0, 0});
        d.SetKey(kEditorPage, IDC_CUT_KEY, {0, 0});
        d.SetKey(kEditorPage, IDC_UNDO_KEY, {0, 0});
        ExpectRefused(d, L"タイトルが未入力です。", title, kEditorPage, "title");

        d.SetText(kEditorPage, IDC_TITLE, L"Editor");
        ExpectRefused(d, L"コピーキーが未入力です。", d.Control(kEditorPage, IDC_COPY_KEY), kEditorPage, "copy key");

        d.ChooseRadio(kEditorPage, IDC_CAPTURE_COPY, IDC_CAPTURE_CUT, IDC_CAPTURE_CUT);
        EXPECT_FALSE(d.Enabled(kEditorPage, IDC_COPY_KEY));
        EXPECT_FALSE(d.Enabled(kEditorPage, IDC_COPY_KEY_CHOOSE));
        EXPECT_TRUE(d.Enabled(kEditorPage, IDC_CUT_KEY));
        EXPECT_TRUE(d.Enabled(kEditorPage, IDC_UNDO_KEY));
        // The paste key now has a modifier but no key, which counts as empty, while the cut key is
        // empty as well. The cut key must be reported first.
        d.SetKey(kEditorPage, IDC_PASTE_KEY, {0, KeyModCtrl});
        ExpectRefused(d, L"切り取りキーが未入力です。", d.Control(kEditorPage, IDC_CUT_KEY), kEditorPage, "cut key");

        d.SetKey(kEditorPage, IDC_CUT_KEY, {'X', KeyModCtrl});
        ExpectRefused(d, L"貼り付けキーが未入力です。", d.Control(kEditorPage, IDC_PASTE_KEY), kEditorPage,
                      "paste key");

        d.SetKey(kEditorPage, IDC_PASTE_KEY, {VK_INSERT, KeyModShift | KeyModExtended});
        ExpectRefused(d, L"アンドゥキーが未入力です。", d.Control(kEditorPage, IDC_UNDO_KEY), kEditorPage,
                      "undo key");

        // Cutting needs no copy key.
        d.SetKey(kEditorPage, IDC_UNDO_KEY, {VK_BACK, KeyModAlt});
        EXPECT_TRUE(d.PressOk());
    });
    EXPECT_NE(result, 0);
    EXPECT_STREQ(block_.title, "Editor");
    EXPECT_EQ(block_.matchType, MatchPrefix);
    EXPECT_TRUE(SameKey(block_.copyKey, {0, 0}));  // a disabled field's value is stored too
    EXPECT_TRUE(SameKey(block_.cutKey, {'X', KeyModCtrl}));
    EXPECT_TRUE(SameKey(block_.pasteKey, {VK_INSERT, KeyModShift | KeyModExtended}));
    EXPECT_TRUE(SameKey(block_.undoKey, {VK_BACK, KeyModAlt}));
    EXPECT_EQ(g_settings.getKeyString, 1);
    EXPECT_EQ(ini_.Int("PasteKey"), VK_INSERT);
    EXPECT_EQ(ini_.Int("PasteModifier"), KeyModShift | KeyModExtended);
    // 0 rather than Int's fallback proves that the empty copy key was really written.
    EXPECT_EQ(ini_.Int("CopyKey"), 0);
}

// Cancel must leave all three stores alone: the shared block, the settings in memory and the INI
// file. The test changes fields on both pages first, so that a value stored too early on either
// one would show.
TEST_F(SettingsSheetTest, CancelAfterChangesOnBothPagesChangesNothing) {
    // These values differ both from the block's and from those entered below, so any write by the
    // sheet would alter the bytes.
    ini_.Write("[Application]\r\nHotKey=123\r\nTitle=\"old\"\r\n");
    // Copying is the starting choice, so that the switch to cutting below is a real change that
    // Cancel has to discard.
    g_settings.getKeyString = 0;
    const std::string iniBefore = ini_.Read();
    SharedBlock blockBefore;
    // Copied as raw bytes rather than by assignment, because the later comparison covers the whole
    // block, padding included, and assignment need not carry padding over.
    std::memcpy(&blockBefore, &block_, sizeof block_);
    Settings settingsBefore;
    std::memcpy(&settingsBefore, &g_settings, sizeof g_settings);

    int result = RunSheet(owner(), [&](SheetDriver& d) {
        d.SetKey(kKeysPage, IDC_KEY1, {VK_F2, KeyModAlt});
        d.Tick(kKeysPage, IDC_USE_KEY2, true);
        d.Tick(kKeysPage, IDC_USE_KEY3, true);
        d.SelectPage(kEditorPage);
        d.SetText(kEditorPage, IDC_TITLE, L"other");
        d.ChooseRadio(kEditorPage, IDC_CAPTURE_COPY, IDC_CAPTURE_CUT, IDC_CAPTURE_CUT);
        d.SetKey(kEditorPage, IDC_PASTE_KEY, {'P', KeyModCtrl});
        SendMessageW(d.Control(kEditorPage, IDC_MATCH_TYPE), CB_SETCURSEL, MatchExact, 0);
        EXPECT_TRUE(d.PressCancel());
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(std::memcmp(&blockBefore, &block_, sizeof block_), 0);
    ExpectSameSettings(settingsBefore, g_settings);
    EXPECT_EQ(ini_.Read(), iniBefore);
}

// Changes fields on both pages and follows them into the block, the scan codes and the INI file.
// It also checks where the sheet stands and that block members it does not edit survive OK.
TEST_F(SettingsSheetTest, OkStoresEveryFieldWithTheNewScanCodes) {
    block_.matchType = 7;  // outside the list: nothing selected, -1 stored
    int result = RunSheet(owner(), [&](SheetDriver& d) {
        // The tab strip is 320 pixels wide and the frame's buttons keep their
        // distance from its right edge.
        HWND tabs = FindWindowExW(d.sheet(), nullptr, WC_TABCONTROLW, nullptr);
        ASSERT_TRUE(tabs);
        RECT tabRect, sheetRect, cancelRect;
        GetWindowRect(tabs, &tabRect);
        GetWindowRect(d.sheet(), &sheetRect);
        GetWindowRect(GetDlgItem(d.sheet(), IDCANCEL), &cancelRect);
        // Window rectangles are in physical pixels here, so 320 is the width at 96 DPI. The DPI
        // test at the end covers other scales.
        EXPECT_EQ(tabRect.right - tabRect.left, 320);
        // The platform lines its buttons up with the tab strip's right edge.
        EXPECT_EQ(cancelRect.right, tabRect.right);
        EXPECT_LT(cancelRect.right, sheetRect.right);
        EXPECT_EQ(GetWindow(d.sheet(), GW_OWNER), owner());
        // The owner is hidden, as the main window normally is: the sheet
        // stands in the middle of the work area.
        RECT work;
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
        // Halving whole pixel sums can round the two centres differently, hence the tolerance of
        // one pixel.
        EXPECT_NEAR((sheetRect.left + sheetRect.right) / 2, (work.left + work.right) / 2, 1);
        EXPECT_NEAR((sheetRect.top + sheetRect.bottom) / 2, (work.top + work.bottom) / 2, 1);

        // The extended flag matters twice: it is stored with the key, and it adds 0x100 to the
        // key's scan code. F9 below comes without the flag, so both cases are covered.
        d.SetKey(kKeysPage, IDC_KEY1, {VK_RIGHT, KeyModExtended});
        d.Tick(kKeysPage, IDC_USE_KEY2, true);
        d.SetKey(kKeysPage, IDC_KEY2, {VK_HOME, KeyModExtended | KeyModCtrl});
        d.Tick(kKeysPage, IDC_USE_KEY3, true);
        d.SetKey(kKeysPage, IDC_KEY3, {VK_F9, KeyModAlt});
        d.SelectPage(kEditorPage);
        // CB_ERR is -1. The combo box reports it when nothing is selected, and it is this number
        // that ends up as the stored match type.
        EXPECT_EQ(SendMessageW(d.Control(kEditorPage, IDC_MATCH_TYPE), CB_GETCURSEL, 0, 0), CB_ERR);
        d.SetText(kEditorPage, IDC_TITLE, L" - テキスト編集");
        d.SetKey(kEditorPage, IDC_COPY_KEY, {'C', KeyModCtrl | KeyModShift});
        d.SetKey(kEditorPage, IDC_SEL_WORD_KEY, {VK_LEFT, KeyModExtended | KeyModCtrl | KeyModShift});
        EXPECT_TRUE(d.PressOk());
    });
    EXPECT_NE(result, 0);

    EXPECT_TRUE(SameKey(block_.hotKey, {VK_RIGHT, KeyModExtended}));
    EXPECT_TRUE(SameKey(block_.hotKey2, {VK_HOME, KeyModExtended | KeyModCtrl}));
    EXPECT_TRUE(SameKey(block_.hotKey3, {VK_F9, KeyModAlt}));
    EXPECT_EQ(block_.useHotKey2, 1);
    EXPECT_EQ(block_.useHotKey3, 1);
    // The expected scan code comes from the keyboard layout in use, not from a fixed number, so
    // the check does not depend on one keyboard.
    EXPECT_EQ(block_.scanCodes[0], MapVirtualKeyW(VK_RIGHT, MAPVK_VK_TO_VSC) + 0x100);
    EXPECT_EQ(block_.scanCodes[1], MapVirtualKeyW(VK_HOME, MAPVK_VK_TO_VSC) + 0x100);
    EXPECT_EQ(block_.scanCodes[2], MapVirtualKeyW(VK_F9, MAPVK_VK_TO_VSC));
    // MapVirtualKeyW gives 0 for a key it cannot map. Both sides of the check above would then
    // agree on a bare 0x100, so that case is ruled out here.
    EXPECT_NE(block_.scanCodes[0], 0x100u);
    EXPECT_EQ(ToWide(block_.title), L" - テキスト編集");
    EXPECT_EQ(block_.matchType, -1);
    EXPECT_TRUE(SameKey(block_.copyKey, {'C', KeyModCtrl | KeyModShift}));
    EXPECT_TRUE(SameKey(block_.pasteKey, {'V', KeyModCtrl}));
    EXPECT_TRUE(SameKey(block_.selWordKey, {VK_LEFT, KeyModExtended | KeyModCtrl | KeyModShift}));
    // What the sheet does not edit travels out and back unchanged.
    EXPECT_EQ(block_.ready, 1);
    EXPECT_EQ(block_.mainWindow, HwndToShared(owner()));
    EXPECT_EQ(block_.messages[2], MsgConvertKey3);
    EXPECT_EQ(block_.dialogs[31], 0x5000u + 31);
    EXPECT_EQ(g_settings.getKeyString, 0);

    EXPECT_EQ(ini_.Int("HotKey"), VK_RIGHT);
    EXPECT_EQ(ini_.Int("HotKeyModifier"), KeyModExtended);
    EXPECT_EQ(ini_.Int("HotKey2Modifier"), KeyModExtended | KeyModCtrl);
    EXPECT_EQ(ini_.Int("UseHotKey3"), 1);
    // The out-of-range 7 is not kept: with nothing selected, -1 goes into the file too, and Int's
    // different fallback shows that it was really written.
    EXPECT_EQ(ini_.Int("MatchType"), -1);
    EXPECT_EQ(ini_.Int("CopyModifier"), KeyModCtrl | KeyModShift);
    EXPECT_EQ(ini_.Int("SelWordKey"), VK_LEFT);
    EXPECT_EQ(ini_.Int("SelWordModifier"), KeyModExtended | KeyModCtrl | KeyModShift);
    EXPECT_EQ(ini_.Int("GetKeyString"), 0);
    // The title stands between quotes, which keep its leading blank.
    EXPECT_NE(ini_.Read().find(Sjis(L"Title=\" - テキスト編集\"")), std::string::npos);
}

// Counts the caption activations (WM_NCACTIVATE) that windows of this
// thread get, which is how a flash reaches a window.
class ActivationCounter {
public:
    // The hook is limited to the constructing thread, so the object must be made on the thread
    // that owns the watched windows. A procedure in the same process needs no module handle.
    ActivationCounter() { hook_ = SetWindowsHookExW(WH_CALLWNDPROC, Seen, nullptr, GetCurrentThreadId()); }
    ~ActivationCounter() {
        if (hook_) UnhookWindowsHookEx(hook_);
    }
    // A copy would remove the same hook a second time, so copying is ruled out.
    ActivationCounter(const ActivationCounter&) = delete;
    ActivationCounter& operator=(const ActivationCounter&) = delete;
    bool installed() const { return hook_ != nullptr; }
    // Starts a new count for one window. It may be called from the driver's thread while the hook
    // runs on the sheet's thread, which is why the two static members are atomic.
    void Watch(HWND window) {
        watched_ = window;
        count_ = 0;
    }
    int count() const { return count_; }

private:
    // Runs for each message sent to a window of the hooked thread, before that window's procedure
    // sees it. Windows passes no object to a hook, so the state is static and one counter at a
    // time can be in use.
    static LRESULT CALLBACK Seen(int code, WPARAM wParam, LPARAM lParam) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        // The code is tested first, because the structure behind lParam may be read only when it
        // is HC_ACTION.
        if (code == HC_ACTION && call->message == WM_NCACTIVATE && call->hwnd == watched_) ++count_;
        // The message goes on to any other hook. The first argument is ignored by Windows, so null
        // will do.
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline std::atomic<HWND> watched_{nullptr};
    static inline std::atomic<int> count_{0};
    HHOOK hook_ = nullptr;
};

// Counts the thread's top-level windows whose caption is exactly that of the sheet. From the
// driver's thread the captions are fetched by message, so the other thread has to be handling
// messages at the time.
int SheetsOpen(DWORD thread) {
    // The callback is a lambda without captures, as a Windows callback must be, so it reaches the
    // counter through the LPARAM.
    struct Count {
        int n = 0;
    } count;
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM param) -> BOOL {
            // A caption of more than 15 characters is cut to fit. That does no harm, because the
            // cut text cannot equal the two-character caption looked for.
            wchar_t caption[16] = {};
            GetWindowTextW(window, caption, 16);
            if (std::wstring(caption) == L"設定") ++reinterpret_cast<Count*>(param)->n;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.n;
}

// Two situations in which a request must open nothing: the sheet is already in front, or another
// popup of the owner is open. In the first no caption may change its state; in the second the
// popup must flash.
TEST_F(SettingsSheetTest, ASecondRequestBringsTheOpenSheetForwardWithoutFlashing) {
    ActivationCounter activations;
    ASSERT_TRUE(activations.installed());
    // Taken here because the driver's function runs on another thread, where the same call would
    // name the wrong one.
    DWORD thread = GetCurrentThreadId();
    HWND ownerWindow = owner();
    // Opened as the menus open it: command 40010 to the main window procedure.
    RunSheetBy([&] { return static_cast<int>(SendMessageW(ownerWindow, WM_COMMAND, IDM_SETTINGS, 0)); },
               [&](SheetDriver& d) {
                   // Already in front, so bringing it forward activates nothing.
                   ASSERT_TRUE(d.WaitUntil([&] { return GetForegroundWindow() == d.sheet(); }));
                   // Counting starts only once the sheet is in front, so the activations of its
                   // opening are left out.
                   activations.Watch(d.sheet());
                   // The second request returns 0, the same as a cancelled sheet, and returns at
                   // once although the first sheet is still open.
                   EXPECT_EQ(SendMessageW(ownerWindow, kAskForSheet, 0, 0), 0);
                   SendMessageW(ownerWindow, WM_COMMAND, IDM_SETTINGS, 0);
                   d.Sync();
                   EXPECT_EQ(activations.count(), 0);
                   EXPECT_EQ(SheetsOpen(thread), 1);
                   EXPECT_TRUE(d.IsOpen());
                   EXPECT_TRUE(d.PressCancel());
               });

    // Another popup of the main window is open: it comes forward and flashes.
    TestWindow popup(DefWindowProcW, WS_POPUP | WS_CAPTION | WS_VISIBLE, 150, 150, 200, 100, ownerWindow);
    SetForegroundWindow(popup.get());
    // No sheet is running its message loop now, so this thread has to handle its own messages
    // until the popup is in front, for at most five seconds.
    ASSERT_TRUE(shelltest::PumpUntil([&] { return GetForegroundWindow() == popup.get(); }, 5000));
    // Makes sure that Windows regards the popup as the owner's last active one before the request
    // is made.
    ASSERT_EQ(GetLastActivePopup(ownerWindow), popup.get());
    activations.Watch(popup.get());
    EXPECT_EQ(ShowSettingsSheet(ownerWindow), 0);
    // A flash may switch the caption more than once, so any number above zero is accepted.
    EXPECT_GT(activations.count(), 0);
    EXPECT_EQ(SheetsOpen(thread), 0);
}

// Every item of the title list, as Shift-JIS.
std::vector<std::string> ListItems(HWND combo) {
    std::vector<std::string> items;
    // CB_ERR is -1, so a failed count makes the loop run zero times and gives an empty list.
    LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        // The reported length leaves out the terminating zero that CB_GETLBTEXT writes, so the
        // buffer is one character longer and is cut back afterwards.
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(length));
        items.push_back(Sjis(text));
    }
    return items;
}

// The items that come from this test's windows, whose titles all begin
// with the marker in some letter case.
std::vector<std::string> MarkedItems(const std::vector<std::string>& items, const std::string& marker) {
    std::vector<std::string> marked;
    for (const std::string& item : items) {
        // An item shorter than the marker is taken whole here and then fails the comparison. Only
        // this copy is lowered; the item is kept with its own letter case.
        std::string head = item.substr(0, marker.size());
        std::transform(head.begin(), head.end(), head.begin(), [](char c) { return static_cast<char>(tolower(c)); });
        if (head == marker) marked.push_back(item);
    }
    // Sorted by bytes, so the tests can index the result whatever order the windows were found in.
    // The case-test title comes before the Japanese one, as a capital S or H sorts before a small
    // letter and C before the Japanese bytes.
    std::sort(marked.begin(), marked.end());
    return marked;
}

TEST_F(SettingsSheetTest, TitleListOffersOpenWindowsCutByTheMatchChoiceOnScreen) {
    const std::string marker = "yxsheet";
    // 300 bytes in which byte 45 is the second byte of 漢 and byte 254 the
    // first byte of 字: both cuts leave out a character whole.
    const std::wstring longTitle = L"yxsheet" + std::wstring(37, L'-') + L"漢" + std::wstring(208, L'.') + L"字" +
                                   std::wstring(44, L'~');
    const std::string longSjis = Sjis(longTitle);
    ASSERT_EQ(longSjis.size(), 300u);
    ASSERT_EQ(longSjis.substr(44, 2), Sjis(L"漢"));
    ASSERT_EQ(longSjis.substr(254, 2), Sjis(L"字"));

    // Windows are made visible by their style alone: the list asks whether a
    // window is visible, and showing windows for real is slow here.
    auto shown = [](const std::wstring& title, bool visible) {
        // Created without WS_VISIBLE and returned as an owner, so each window lives until the end
        // of the test, as the list needs while it is filled.
        auto window = std::make_unique<TestWindow>(DefWindowProcW, WS_POPUP, 0, 0, 10, 10);
        SetWindowTextW(window->get(), title.c_str());
        if (visible) SetWindowLongW(window->get(), GWL_STYLE, GetWindowLongW(window->get(), GWL_STYLE) | WS_VISIBLE);
        return window;
    };
    auto mixed = shown(L"yxSheet Case Test", true);
    auto upper = shown(L"YXSHEET CASE TEST", true);
    // The hidden and the untitled window must both stay out of the list; the exact item counts
    // below would reveal either.
    auto hidden = shown(L"yxsheet hidden", false);
    auto untitled = shown(L"", true);
    auto japanese = shown(L"yxsheet 無題 - メモ帳", true);
    auto longOne = shown(longTitle, true);
    // The main window is never offered, even when it shows.
    SetWindowTextW(owner(), L"yxsheet main window");
    SetWindowLongW(owner(), GWL_STYLE, GetWindowLongW(owner(), GWL_STYLE) | WS_VISIBLE);
    // Confirms that setting the style bit alone is enough for IsWindowVisible, on which the whole
    // setup rests.
    ASSERT_TRUE(IsWindowVisible(upper->get()));

    block_.matchType = MatchExact;  // the stored choice; the list follows the screen
    RunSheet(owner(), [&](SheetDriver& d) {
        d.SelectPage(kEditorPage);
        HWND combo = d.Control(kEditorPage, IDC_TITLE);
        HWND match = d.Control(kEditorPage, IDC_MATCH_TYPE);
        ASSERT_TRUE(combo);
        EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);  // filled only when dropped down

        d.SetText(kEditorPage, IDC_TITLE, L"typed by hand");
        // CB_SETCURSEL raises no selection notice, so the page has to ask for the choice at the
        // moment the list drops down.
        SendMessageW(match, CB_SETCURSEL, MatchSuffix, 0);
        // Dropping the list down notifies the page, which fills it. The items are read while it is
        // still open.
        SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        std::vector<std::string> items = ListItems(combo);
        EXPECT_EQ(d.Text(kEditorPage, IDC_TITLE), L"typed by hand");
        SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
        EXPECT_EQ(d.Text(kEditorPage, IDC_TITLE), L"typed by hand");

        EXPECT_EQ(std::count(items.begin(), items.end(), Sjis(L"設定")), 0) << "the sheet is listed";
        // The two titles that differ in case give one item; the long title
        // gives its last 254 bytes, which begin with its dots.
        std::vector<std::string> marked = MarkedItems(items, marker);
        // Two items carry the marker: one for the pair that differs in case and the Japanese
        // title. The long title has lost its marker, because its beginning was cut off.
        ASSERT_EQ(marked.size(), 2u);
        EXPECT_TRUE(marked[0] == Sjis(L"YXSHEET CASE TEST") || marked[0] == Sjis(L"yxSheet Case Test"));
        EXPECT_EQ(marked[1], Sjis(L"yxsheet 無題 - メモ帳"));
        // The kept end of the long title starts at byte 46 with dots, so a marker of eight dots
        // finds it. Exactly one such item is expected.
        EXPECT_EQ(MarkedItems(items, "........"), std::vector<std::string>{longSjis.substr(46)});

        // Any other choice keeps a title's beginning.
        SendMessageW(match, CB_SETCURSEL, MatchPartial, 0);
        SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        marked = MarkedItems(ListItems(combo), marker);
        SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
        EXPECT_EQ(d.Text(kEditorPage, IDC_TITLE), L"typed by hand");
        // With beginnings kept, the long title has its marker again and joins the other two.
        ASSERT_EQ(marked.size(), 3u);
        EXPECT_EQ(std::count(marked.begin(), marked.end(), longSjis.substr(0, 254)), 1);
        EXPECT_TRUE(d.PressCancel());
    });
}

// Presses a page's "..." button and waits for the key chooser it opens.
HWND OpenChooser(const SheetDriver& d, int page, int buttonId, const std::wstring& caption, DWORD thread) {
    // Posted rather than sent: the chooser is modal, and a send would not return until somebody
    // closed it.
    PostMessageW(d.Page(page), WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(d.Control(page, buttonId)));
    HWND chooser = nullptr;
    // The predicate also stores the window it finds. If the wait runs out, the handle is still
    // null and the caller's ASSERT reports it.
    d.WaitUntil([&] { return (chooser = sheettest::FindThreadWindow(thread, L"#32770", caption)) != nullptr; });
    return chooser;
}

// Waits until the dialog is gone and the sheet's thread has caught up, so that the caller can read
// the field's new value straight away.
void CloseChooser(const SheetDriver& d, HWND chooser, int button) {
    PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    d.WaitUntil([&] { return !IsWindow(chooser); });
    d.Sync();
}

void TypeKey(HWND field, WPARAM vk) {
    // The last argument is the usual key data: a repeat count of 1 on the press, and on the
    // release also the two top bits that mark a key that was down and is being let go.
    SendMessageW(field, WM_KEYDOWN, vk, 1);
    SendMessageW(field, WM_KEYUP, vk, 0xC0000001);
}

TEST_F(SettingsSheetTest, KeyFieldsDropNamelessKeysAndTheirButtonsOpenTheChooser) {
    // Key 3 has to be in use, or the buttons for it and for the select-word key would be disabled.
    block_.useHotKey3 = 1;
    block_.hotKey3 = {VK_F10, 0};
    block_.selWordKey = {VK_RIGHT, KeyModExtended | KeyModCtrl};
    DWORD thread = GetCurrentThreadId();
    RunSheet(owner(), [&](SheetDriver& d) {
        // A typed key reaches the page's name check; 7 has no name.
        HWND key1 = d.Control(kKeysPage, IDC_KEY1);
        TypeKey(key1, 'Q');
        EXPECT_EQ(d.Key(kKeysPage, IDC_KEY1).vk, 'Q');
        // The field held Q just before, so an empty field shows that the nameless key cleared it
        // rather than leaving the old value.
        TypeKey(key1, 0x07);
        EXPECT_TRUE(IsEmptyKey(d.Key(kKeysPage, IDC_KEY1)));

        // The chooser works on the field before the button, with its caption.
        HWND chooser = OpenChooser(d, kKeysPage, IDC_KEY3_CHOOSE, L"変換実行キー３", thread);
        ASSERT_TRUE(chooser);
        // Ticking Ctrl in the chooser adds to the F10 the field already had. The result Ctrl+F10
        // shows that the chooser started from the field's value.
        SendDlgItemMessageW(chooser, IDC_KEY_CHOOSER_CTRL, BM_SETCHECK, BST_CHECKED, 0);
        CloseChooser(d, chooser, IDOK);
        EXPECT_TRUE(SameKey(d.Key(kKeysPage, IDC_KEY3), {VK_F10, KeyModCtrl}));

        d.SelectPage(kEditorPage);
        TypeKey(d.Control(kEditorPage, IDC_PASTE_KEY), 0x07);
        EXPECT_TRUE(IsEmptyKey(d.Key(kEditorPage, IDC_PASTE_KEY)));
        chooser = OpenChooser(d, kEditorPage, IDC_SEL_WORD_KEY_CHOOSE, L"単語選択キー", thread);
        ASSERT_TRUE(chooser);
        // Closing with Cancel must leave the field as it was, extended flag included.
        CloseChooser(d, chooser, IDCANCEL);
        EXPECT_TRUE(SameKey(d.Key(kEditorPage, IDC_SEL_WORD_KEY), {VK_RIGHT, KeyModExtended | KeyModCtrl}));
        EXPECT_TRUE(d.PressCancel());
    });
}

// How far right a key field draws: the last column of its client area that
// differs from the background at its right edge.
int InkRight(HWND field) {
    RECT client;
    GetClientRect(field, &client);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made to match the screen, not the memory context: a new memory context is monochrome, and a
    // bitmap matching it would lose the colours being compared.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The field paints itself into the bitmap, so the result does not depend on the field being
    // uncovered on the screen.
    SendMessageW(field, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // One pixel at the right edge, halfway down, is taken as background. This works as long as the
    // text ends before the last column.
    COLORREF background = GetPixel(dc, client.right - 1, client.bottom / 2);
    // Stays -1 if nothing differs from the background. Columns are visited from left to right, so
    // the last one stored is the rightmost.
    int right = -1;
    for (int x = 0; x < client.right; ++x)
        for (int y = 0; y < client.bottom; ++y)
            if (GetPixel(dc, x, y) != background) right = x;
    // The bitmap must be out of the context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return right;
}

TEST_F(SettingsSheetTest, FirstStartWelcomesAndKeyFieldsWriteKeysAsMenusDo) {
    block_.hotKey2 = {VK_F12, KeyModShift | KeyModCtrl};
    // RunSheetBy is used because the sheet has to be opened with the first-start choice.
    RunSheetBy([&] { return ShowSettingsSheet(owner(), SheetOpening::FirstStart); }, [&](SheetDriver& d) {
        // Searching backwards from position 0 can match only at the start, so this tests the
        // opening words and leaves the rest of the text free.
        EXPECT_EQ(d.Text(kKeysPage, IDC_KEYS_INTRO).rfind(L"Yomix へようこそ。", 0), 0u)
            << d.Text(kKeysPage, IDC_KEYS_INTRO);
        EXPECT_EQ(KeyFieldText(d.Control(kKeysPage, IDC_KEY1)), L"F12");
        // Ctrl is written before Shift whatever the order in which the flags were combined, and an
        // empty key is written as a word rather than left blank.
        EXPECT_EQ(KeyFieldText(d.Control(kKeysPage, IDC_KEY2)), L"Ctrl+Shift+F12");
        EXPECT_EQ(KeyFieldText(d.Control(kKeysPage, IDC_KEY3)), L"なし");
        d.SetKey(kKeysPage, IDC_KEY1, {VK_DELETE, KeyModExtended | KeyModAlt});
        EXPECT_EQ(KeyFieldText(d.Control(kKeysPage, IDC_KEY1)), L"Alt+Delete");
        d.SelectPage(kEditorPage);
        HWND copy = d.Control(kEditorPage, IDC_COPY_KEY);
        EXPECT_EQ(KeyFieldText(copy), L"Ctrl+C");
        // The field draws that text, not the hot-key control's own wording.
        int ink = InkRight(copy);
        // The text begins two pixels in, scaled to the window's DPI. Three pixels of tolerance
        // allow for the shape of the last letter.
        EXPECT_NEAR(ink, ScaleForWindow(2, copy) + shelltest::TextWidth(copy, L"Ctrl+C"), 3);
        EXPECT_LT(ink, ScaleForWindow(2, copy) + shelltest::TextWidth(copy, L"Control + C") - 6);
        EXPECT_TRUE(d.PressCancel());
    });
    // Other openings say what key 1 does.
    RunSheet(owner(), [&](SheetDriver& d) {
        EXPECT_EQ(d.Text(kKeysPage, IDC_KEYS_INTRO), L"テキストエディタで語を選んで変換実行キーを押すと、ルビを付けて貼り付けます。");
        EXPECT_TRUE(d.PressCancel());
    });
}

std::vector<std::wstring> ListedNames(const SheetDriver& d) {
    HWND box = d.Control(kNotationPage, IDC_NOTATION_NAMES);
    std::vector<std::wstring> names;
    for (LRESULT i = 0, n = SendMessageW(box, LB_GETCOUNT, 0, 0); i < n; ++i) {
        // LB_GETTEXT is given no buffer size, so this array has to stay longer than any name the
        // list can hold. The page refuses a name of 260 bytes.
        wchar_t text[300] = {};
        SendMessageW(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        names.emplace_back(text);
    }
    return names;
}

std::vector<std::wstring> NamesOf(const char* list) {
    std::vector<std::wstring> names;
    for (std::string_view name : ListNames(list)) names.push_back(ToWide(name));
    return names;
}

// A click on one of the page's buttons or a choice in one of its lists, as
// the user makes it. With a box expected, waits for the "Yomix" message box,
// reads its texts and closes it; without, there must be none.
SeenBox Click(const SheetDriver& d, int id, int code = BN_CLICKED, bool box = false) {
    SeenBox seen;
    HWND control = d.Control(kNotationPage, id);
    // Posted, because a message box opened by the command would otherwise hold up the driver that
    // is meant to close it.
    PostMessageW(d.Page(kNotationPage), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
    DWORD thread = GetWindowThreadProcessId(d.sheet(), nullptr);
    HWND shown = nullptr;
    // The wait is made only when a box is expected. Otherwise a sync lets the command finish and a
    // single look follows, which avoids waiting out a time limit on each ordinary click.
    if (box) d.WaitUntil([&] { return (shown = sheettest::FindThreadWindow(thread, L"#32770", L"Yomix")) != nullptr; });
    d.Sync();
    if (!box) shown = sheettest::FindThreadWindow(thread, L"#32770", L"Yomix");
    // Reached when no box is there, whether or not one was expected; the caller decides from the
    // seen flag. An unexpected box is read and closed below like any other, so the test can
    // continue.
    if (!shown) return seen;
    seen.seen = true;
    for (HWND child = GetWindow(shown, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        seen.texts.push_back(GetWindowTextWide(child));
    PostMessageW(shown, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(shown, IDOK)));
    d.WaitUntil([&] { return !IsWindow(shown); });
    d.Sync();
    return seen;
}

void SelectItem(const SheetDriver& d, int id, int index) {
    // List box and combo box use different messages for the same act. Setting a selection by
    // message notifies nobody, so the change notice is posted separately through Click.
    bool list = id == IDC_NOTATION_NAMES;
    SendMessageW(d.Control(kNotationPage, id), list ? LB_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    Click(d, id, list ? LBN_SELCHANGE : CBN_SELCHANGE);
}

// Edits two of the three lists, the format, the bar rule and one limit in a single run, then
// checks which take effect at once and which reach only the INI file.
TEST_F(SettingsSheetTest, NotationPageEditsTheListsAndStoresEverythingOnOk) {
    // Both limits differ from those in memory, where the string length is 50, so the page can be
    // seen to show the file's values.
    ini_.Write("[Application]\r\nMaxStringLen=80\r\nMaxDataSave=500\r\n");
    SetListNames({Sjis(L"傍点"), Sjis(L"丸傍点")}, g_settings.sideDotList);
    SetListNames({Sjis(L"傍線")}, g_settings.sideLineList);
    SetListNames({Sjis(L"改ページ")}, g_settings.noteList);
    int result = RunSheet(owner(), [&](SheetDriver& d) {
        d.SelectPage(kNotationPage);
        ASSERT_TRUE(d.Page(kNotationPage));
        EXPECT_EQ(SendMessageW(d.Control(kNotationPage, IDC_NOTATION_FORMAT), CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(SendMessageW(d.Control(kNotationPage, IDC_NOTATION_BAR), CB_GETCURSEL, 0, 0), 0);
        // The limits as the next start reads them.
        EXPECT_EQ(d.Text(kNotationPage, IDC_NOTATION_MAX_LEN), L"80");
        EXPECT_EQ(d.Text(kNotationPage, IDC_NOTATION_MAX_ENTRIES), L"500");
        EXPECT_EQ(ListedNames(d), (std::vector<std::wstring>{L"傍点", L"丸傍点"}));
        EXPECT_FALSE(d.Enabled(kNotationPage, IDC_NOTATION_UP));

        // A new name goes after the selected one; names move and go.
        d.SetText(kNotationPage, IDC_NOTATION_NEW_NAME, L"ばつ傍点");
        EXPECT_FALSE(Click(d, IDC_NOTATION_ADD).seen);
        EXPECT_EQ(ListedNames(d), (std::vector<std::wstring>{L"傍点", L"ばつ傍点", L"丸傍点"}));
        EXPECT_EQ(d.Text(kNotationPage, IDC_NOTATION_NEW_NAME), L"");
        // Acts on the name just added, which shows that adding also selects it. Being last
        // afterwards, it cannot go further down.
        Click(d, IDC_NOTATION_DOWN);
        EXPECT_EQ(ListedNames(d), (std::vector<std::wstring>{L"傍点", L"丸傍点", L"ばつ傍点"}));
        EXPECT_FALSE(d.Enabled(kNotationPage, IDC_NOTATION_DOWN));
        SelectItem(d, IDC_NOTATION_NAMES, 0);
        Click(d, IDC_NOTATION_REMOVE);
        EXPECT_EQ(ListedNames(d), (std::vector<std::wstring>{L"丸傍点", L"ばつ傍点"}));

        // A name the INI file could not keep is refused at once.
        d.SetText(kNotationPage, IDC_NOTATION_NEW_NAME, L"白,黒");
        // The INI file stores a list as one line with commas between the names, so a comma inside
        // a name would split it in two on reading.
        SeenBox comma = Click(d, IDC_NOTATION_ADD, BN_CLICKED, true);
        ASSERT_TRUE(comma.seen);
        EXPECT_NE(std::find(comma.texts.begin(), comma.texts.end(), L"名前にコンマ（,）は使えません。"), comma.texts.end());
        EXPECT_EQ(ListedNames(d).size(), 2u);
        d.SetText(kNotationPage, IDC_NOTATION_NEW_NAME, std::wstring(130, L'点'));
        EXPECT_TRUE(Click(d, IDC_NOTATION_ADD, BN_CLICKED, true).seen);  // 260 bytes

        SelectItem(d, IDC_NOTATION_LIST, ListNotes);
        EXPECT_EQ(ListedNames(d), std::vector<std::wstring>{L"改ページ"});
        d.SetText(kNotationPage, IDC_NOTATION_NEW_NAME, L"<地から２字上げ");
        Click(d, IDC_NOTATION_ADD);
        // Set without a notice, unlike the list choice above: the page has to read these two boxes
        // when OK is pressed.
        SendMessageW(d.Control(kNotationPage, IDC_NOTATION_FORMAT), CB_SETCURSEL, 1, 0);
        SendMessageW(d.Control(kNotationPage, IDC_NOTATION_BAR), CB_SETCURSEL, 1, 0);
        d.SetText(kNotationPage, IDC_NOTATION_MAX_LEN, L"120");
        EXPECT_TRUE(d.PressOk());
    });
    EXPECT_NE(result, 0);
    // At once: the format, the rule and the lists.
    EXPECT_EQ(g_settings.rubyType, 1);
    EXPECT_TRUE(HtmlNotationSelected());
    EXPECT_EQ(g_settings.barWhenUnknown, 1);
    EXPECT_EQ(NamesOf(g_settings.sideDotList), (std::vector<std::wstring>{L"丸傍点", L"ばつ傍点"}));
    // This list was never shown, yet it has to come through OK unchanged.
    EXPECT_EQ(NamesOf(g_settings.sideLineList), std::vector<std::wstring>{L"傍線"});
    EXPECT_EQ(NamesOf(g_settings.noteList), (std::vector<std::wstring>{L"改ページ", L"<地から２字上げ"}));
    // The limits at the next start only.
    EXPECT_EQ(g_settings.maxStringLen, 50u);
    EXPECT_EQ(ini_.Int("MaxStringLen"), 120);
    EXPECT_EQ(ini_.Int("MaxDataSave"), 500);
    EXPECT_EQ(ini_.Int("RubyType"), 1);
    EXPECT_EQ(ini_.Int("BarWhenUnknown"), 1);
    EXPECT_EQ(ToWide(ini_.String("SideDotList")), L"丸傍点,ばつ傍点");
    EXPECT_EQ(ToWide(ini_.String("NoteList")), L"改ページ,<地から２字上げ");
    // The chosen notation set is global and TearDown does not reset it, so the test puts it back
    // for those that follow.
    SelectNotationSet(false);
}

// A limit out of range is refused and its field is set to the nearest allowed value, 500 becoming
// 200 and 9 becoming 10. An empty field has its own message. The corrected length passes, so the
// next OK gets as far as the number of entries.
TEST_F(SettingsSheetTest, NotationPageRefusesLimitsTheIniReaderWouldChange) {
    int result = RunSheet(owner(), [&](SheetDriver& d) {
        d.SelectPage(kNotationPage);
        HWND length = d.Control(kNotationPage, IDC_NOTATION_MAX_LEN);
        HWND entries = d.Control(kNotationPage, IDC_NOTATION_MAX_ENTRIES);
        d.SetText(kNotationPage, IDC_NOTATION_MAX_LEN, L"500");
        ExpectRefused(d, L"文字列の長さは 20 から 200 までです。", length, kNotationPage, "too long");
        EXPECT_EQ(d.Text(kNotationPage, IDC_NOTATION_MAX_LEN), L"200");
        d.SetText(kNotationPage, IDC_NOTATION_MAX_ENTRIES, L"");
        ExpectRefused(d, L"辞書の項目数が未入力です。", entries, kNotationPage, "empty");
        d.SetText(kNotationPage, IDC_NOTATION_MAX_ENTRIES, L"9");
        ExpectRefused(d, L"辞書の項目数は 10 から 30000 までです。", entries, kNotationPage, "too few");
        EXPECT_EQ(d.Text(kNotationPage, IDC_NOTATION_MAX_ENTRIES), L"10");
        EXPECT_TRUE(d.PressCancel());
    });
    EXPECT_EQ(result, 0);
    // Int's fallback means that the entry is absent, so the refused and cancelled values never
    // reached the file.
    EXPECT_EQ(ini_.Int("MaxDataSave"), -12345);  // nothing written
}

// Run once more at 150 % by the test script.
class DpiSettingsSheet : public SettingsSheetTest {};

TEST_F(DpiSettingsSheet, TheTabStripIs320PixelsAt96DpiScaledToTheSheet) {
    RunSheet(owner(), [&](SheetDriver& d) {
        int dpi = WindowDpi(d.sheet());
        HWND tabs = FindWindowExW(d.sheet(), nullptr, WC_TABCONTROLW, nullptr);
        ASSERT_TRUE(tabs);
        RECT tabRect, cancelRect;
        GetWindowRect(tabs, &tabRect);
        GetWindowRect(GetDlgItem(d.sheet(), IDCANCEL), &cancelRect);
        // 144 DPI is 150 %, and 320 times 1.5 is 480. Writing that number out checks the scaling
        // without relying on ScaleForDpi, which gives the expected width at other scales.
        EXPECT_EQ(tabRect.right - tabRect.left, dpi == 144 ? 480 : ScaleForDpi(320, dpi)) << "at " << dpi << " DPI";
        EXPECT_EQ(cancelRect.right, tabRect.right) << "the buttons moved along";
        EXPECT_TRUE(d.PressCancel());
    });
}

}  // namespace
