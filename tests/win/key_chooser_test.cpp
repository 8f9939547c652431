// The key chooser over a stand-in settings page: key fields are hot-key
// controls, each followed by its "..." button, and ChooseKey runs on the
// page's own thread as the page's button handler runs it.
#include "settings/key_chooser_win32.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/app_state_win32.h"
#include "res/key_chooser_ids.h"
#include "shell_test_support.h"
#include "text/wintext_win32.h"

namespace {

using shelltest::BoxWatcher;
using shelltest::PumpUntil;
using shelltest::TestWindow;

// "変換実行キー" in Shift-JIS.
const wchar_t kCaption[] = L"変換実行キー";

// Messages get default handling only, so a hot-key field's EN_CHANGE has no effect on this page.
LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

// A page that checks its key fields' names as the settings pages do.
LRESULT CALLBACK CheckingPageProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // A hot-key control reports a change as WM_COMMAND with EN_CHANGE in the high word of wParam
    // and its own handle in lParam. The check runs inside that notification, before the message
    // that caused it returns.
    if (m == WM_COMMAND && HIWORD(wp) == EN_CHANGE) CheckKeyFieldName(reinterpret_cast<HWND>(lp));
    return DefWindowProcW(w, m, wp, lp);
}

// A child window has no menu, so CreateWindowExW takes the control id in the menu argument.
// Controls are 80 wide, and callers space x by 90 to keep them apart.
HWND MakeControl(const wchar_t* cls, const wchar_t* text, HWND parent, int id, int x) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, 10, 80, 20, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

// The low byte is the virtual key and the high byte the modifiers: 0x0241 is Ctrl (2) with 'A'
// (0x41). An empty field gives 0.
uint16_t HotKeyOf(HWND field) { return static_cast<uint16_t>(SendMessageW(field, HKM_GETHOTKEY, 0, 0)); }

// The dialog that the page's thread shows, once it is visible.
BOOL CALLBACK FindThreadDialog(HWND window, LPARAM param) {
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    // "#32770" is the system's dialog class. TRUE goes on to the next window, while the FALSE
    // below ends the enumeration at the first match.
    if (lstrcmpW(cls, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
}

// One chooser run: the page with a decoy field, the key field, its button and
// a field after it, on a thread of its own that calls ChooseKey.
class ChooserOnPage {
public:
    explicit ChooserOnPage(KeyCombo initial) {
        // A window belongs to the thread that creates it, so the page and its controls are made in
        // here. The constructor's thread stays free to drive the dialog while ChooseKey is still
        // running.
        thread_ = std::thread([this, initial] {
            // Stored before any window exists, since the constructor's wait cannot look for the
            // dialog while this is 0.
            threadId_ = GetCurrentThreadId();
            TestWindow page(PlainProc, WS_OVERLAPPEDWINDOW, 100, 100, 400, 100);
            // The creation order is also the sibling order: decoy, field, button, after. The
            // fields on either side of the pair show whether a result landed in the wrong control.
            HWND decoy = MakeControl(HOTKEY_CLASSW, L"", page.get(), 1018, 0);
            HWND field = MakeControl(HOTKEY_CLASSW, L"", page.get(), 1019, 90);
            HWND button = MakeControl(L"BUTTON", L"...", page.get(), 1039, 180);
            HWND after = MakeControl(HOTKEY_CLASSW, L"", page.get(), 1020, 270);
            SendMessageW(decoy, HKM_SETHOTKEY, 0x0241, 0);  // Ctrl+A
            SendMessageW(after, HKM_SETHOTKEY, 0x0242, 0);  // Ctrl+B
            SendMessageW(field, HKM_SETHOTKEY, KeyComboValue(initial), 0);
            ChooseKey(page.get(), button, kCaption);
            fieldAfter_ = HotKeyOf(field);
            othersKept_ = HotKeyOf(decoy) == 0x0241 && HotKeyOf(after) == 0x0242;
            // Set last, so whoever sees done_ also sees both results. The page is destroyed only
            // after this, when the lambda ends.
            done_ = true;
        });
        // Ends when the dialog is visible, or when ChooseKey has returned without one being found.
        // In the second case get() is null, which the tests assert on first.
        PumpUntil([&] {
            if (threadId_) EnumThreadWindows(threadId_, FindThreadDialog, reinterpret_cast<LPARAM>(&dialog_));
            return dialog_ != nullptr || done_;
        });
    }
    ~ChooserOnPage() {
        // A failed ASSERT can leave a test with the dialog still open. Without this cancel
        // ChooseKey would not return and the join would wait forever.
        if (!done_ && dialog_) PostMessageW(dialog_, WM_COMMAND, IDCANCEL, 0);
        thread_.join();
    }
    // The thread holds this object's address, so the object must stay where it was built.
    ChooserOnPage(const ChooserOnPage&) = delete;
    ChooserOnPage& operator=(const ChooserOnPage&) = delete;

    HWND get() const { return dialog_; }
    // The dialog lives on the other thread, so each call waits until that thread has handled the
    // message. Both are in one process, so pointers in lParam stay valid.
    LRESULT Send(int id, UINT message, WPARAM wp = 0, LPARAM lp = 0) const {
        return SendDlgItemMessageW(dialog_, id, message, wp, lp);
    }
    int Selected() const { return static_cast<int>(Send(IDC_KEY_CHOOSER_KEY, CB_GETCURSEL)); }
    std::wstring Item(int index) const {
        // CB_GETLBTEXT takes no buffer size, so a name must fit in 63 characters and the
        // terminator. The buffer starts zeroed, so a bad index gives an empty string.
        wchar_t text[64] = {};
        Send(IDC_KEY_CHOOSER_KEY, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        return text;
    }
    bool Checked(int id) const { return Send(id, BM_GETCHECK) == BST_CHECKED; }
    void Check(int id, bool on) const { Send(id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED); }
    void Press(int id) const {
        // Sends the notification a real click would cause. It returns only when the dialog has
        // dealt with it, including any message box shown meanwhile.
        SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
    }
    bool Closed() const {
        // Waits for done_ rather than for the window to vanish, so the field values can be read
        // once this returns true.
        return PumpUntil([this] { return done_.load(); }, 5000);
    }
    HWND Focus() const {
        // GetFocus reports only the calling thread's focus, so the dialog's thread is asked by id.
        // The call fails unless cbSize is set.
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(threadId_, &info);
        return info.hwndFocus;
    }
    uint16_t FieldAfter() const { return fieldAfter_; }
    bool OthersKept() const { return othersKept_; }

private:
    std::thread thread_;
    std::atomic<DWORD> threadId_{0};
    std::atomic<bool> done_{false};
    // No test expects 0xFFFF, so a run that never stored its result cannot pass for a cleared
    // field, which reads 0.
    std::atomic<uint16_t> fieldAfter_{0xFFFF};
    std::atomic<bool> othersKept_{false};
    // Used only on the test's thread, so unlike the members above it need not be atomic.
    HWND dialog_ = nullptr;
};

class KeyChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registers the hot-key control's window class, without which MakeControl could not create
        // the fields.
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_HOTKEY_CLASS};
        InitCommonControlsEx(&icc);
        savedInstance_ = g_app.instance;
        g_app.instance = GetModuleHandleW(nullptr);
    }
    void TearDown() override { g_app.instance = savedInstance_; }

    // The table entry with this scan code and combination, or -1.
    static int EntryOf(uint32_t scanCode, KeyCombo combo) {
        const KeyNameTable& names = KeyNames();
        for (size_t i = 0; i < names.count; ++i) {
            const KeyNameEntry& e = names.entries[i];
            // Both parts must match, because a keypad key and its extended twin share a virtual
            // key and differ in scan code and flag.
            if (e.scanCode == scanCode && KeyComboValue(e.combo) == KeyComboValue(combo)) return static_cast<int>(i);
        }
        return -1;
    }

private:
    HINSTANCE savedInstance_ = nullptr;
};

TEST_F(KeyChooserTest, EmptyFieldSelectsNothingListsTheLayoutsNamesInOrderAndOkAsksForAKey) {
    ChooserOnPage chooser({0, 0});
    ASSERT_TRUE(chooser.get()) << "no chooser";
    EXPECT_EQ(GetWindowTextWide(chooser.get()), L"変換実行キー");
    EXPECT_EQ(chooser.Selected(), CB_ERR);
    for (int id : {IDC_KEY_CHOOSER_CTRL, IDC_KEY_CHOOSER_ALT, IDC_KEY_CHOOSER_SHIFT}) EXPECT_FALSE(chooser.Checked(id));
    EXPECT_EQ(GetWindowTextWide(GetDlgItem(chooser.get(), IDC_KEY_CHOOSER_SHIFT)), L"Shift(&S)");

    // The list is the table, in its order.
    const KeyNameTable& names = KeyNames();
    ASSERT_GT(names.count, 40u) << "the layout names letters, digits and function keys";
    ASSERT_EQ(chooser.Send(IDC_KEY_CHOOSER_KEY, CB_GETCOUNT), static_cast<LRESULT>(names.count));
    std::vector<std::string> listed;
    for (size_t i = 0; i < names.count; ++i) {
        // Converted to Shift-JIS to compare with the table's narrow names. The sizes tested below
        // therefore count bytes, so one full-width character counts as a long name.
        listed.push_back(ToSjis(chooser.Item(static_cast<int>(i))));
        EXPECT_EQ(listed.back(), names.entries[i].name) << i;
    }
    // One-byte names, then the longer ones; F1 to F12 in numeric order.
    auto firstLong = std::find_if(listed.begin(), listed.end(), [](const std::string& n) { return n.size() > 1; });
    EXPECT_TRUE(std::all_of(firstLong, listed.end(), [](const std::string& n) { return n.size() > 1; }));
    std::vector<size_t> functionKeys;
    // Plain string order would put "F10" before "F2", so the positions found for 1 to 12 must come
    // out ascending.
    for (int f = 1; f <= 12; ++f) {
        auto at = std::find(listed.begin(), listed.end(), "F" + std::to_string(f));
        ASSERT_NE(at, listed.end()) << "F" << f;
        functionKeys.push_back(static_cast<size_t>(at - listed.begin()));
    }
    EXPECT_TRUE(std::is_sorted(functionKeys.begin(), functionKeys.end()));
    for (size_t i = 1; i < listed.size(); ++i)
        EXPECT_TRUE(KeyNamesInOrder(listed[i - 1], listed[i])) << listed[i - 1] << " / " << listed[i];
    // The key beside the left Shift is "_" whatever the layout calls it.
    int underscore = EntryOf(MapVirtualKeyW(0xE2, MAPVK_VK_TO_VSC), {0xE2, 0});
    ASSERT_GE(underscore, 0);
    EXPECT_EQ(chooser.Item(underscore), L"_");

    // The watcher has to exist before the press, which does not return until the message box has
    // been answered.
    BoxWatcher watcher(L"Yomix");
    chooser.Press(IDOK);
    shelltest::SeenBox seen = watcher.Finish();
    ASSERT_TRUE(seen.seen);
    EXPECT_NE(std::find(seen.texts.begin(), seen.texts.end(), L"キーが未入力です。"), seen.texts.end());
    EXPECT_TRUE(IsWindowVisible(chooser.get())) << "the chooser stays open";
    EXPECT_EQ(chooser.Focus(), GetDlgItem(chooser.get(), IDC_KEY_CHOOSER_KEY));

    chooser.Press(IDCANCEL);
    ASSERT_TRUE(chooser.Closed());
    EXPECT_EQ(chooser.FieldAfter(), 0);
    EXPECT_TRUE(chooser.OthersKept());
}

TEST_F(KeyChooserTest, CtrlCRoundTrips) {
    ChooserOnPage chooser({'C', KeyModCtrl});
    ASSERT_TRUE(chooser.get());
    int selected = chooser.Selected();
    // The entry is looked up without Ctrl: the list holds bare keys, and the modifier shows up in
    // the check box instead.
    EXPECT_EQ(selected, EntryOf(MapVirtualKeyW('C', MAPVK_VK_TO_VSC), {'C', 0}));
    EXPECT_EQ(chooser.Item(selected), L"C");
    EXPECT_TRUE(chooser.Checked(IDC_KEY_CHOOSER_CTRL));
    EXPECT_FALSE(chooser.Checked(IDC_KEY_CHOOSER_ALT));
    EXPECT_FALSE(chooser.Checked(IDC_KEY_CHOOSER_SHIFT));
    chooser.Press(IDOK);
    ASSERT_TRUE(chooser.Closed());
    // 'C' is 0x43 and Ctrl is 2 in the high byte, so the field should read 0x0243 again.
    EXPECT_EQ(chooser.FieldAfter(), KeyComboValue({'C', KeyModCtrl}));
    EXPECT_TRUE(chooser.OthersKept());
}

TEST_F(KeyChooserTest, ExtendedNavigationKeySelectsItsExtendedEntryAndKeepsTheFlag) {
    // The first navigation key that the layout lists as an extended variant
    // beside its keypad twin (which ones depends on the layout).
    uint8_t key = 0;
    uint32_t scan = 0;
    for (uint8_t vk : {VK_HOME, VK_END, VK_PRIOR, VK_NEXT, VK_INSERT, VK_DELETE, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) {
        scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
        // The extended variant is listed under the scan code plus 0x100, for example 0x147 beside
        // 0x47 for Home. Both entries must exist, or there would be no twin to confuse it with.
        if (EntryOf(scan + 0x100, {vk, KeyModExtended}) >= 0 && EntryOf(scan, {vk, 0}) >= 0) {
            key = vk;
            break;
        }
    }
    ASSERT_NE(key, 0) << "the layout lists no extended navigation key";
    int extended = EntryOf(scan + 0x100, {key, KeyModExtended});
    int keypad = EntryOf(scan, {key, 0});

    ChooserOnPage chooser({key, KeyModExtended});
    ASSERT_TRUE(chooser.get());
    EXPECT_EQ(chooser.Selected(), extended);
    // The names must differ too, or a user could not tell the two entries apart in the list.
    EXPECT_NE(chooser.Item(extended), chooser.Item(keypad));
    // A ticked box adds its flag to the entry's.
    chooser.Check(IDC_KEY_CHOOSER_SHIFT, true);
    chooser.Press(IDOK);
    ASSERT_TRUE(chooser.Closed());
    EXPECT_EQ(chooser.FieldAfter(), KeyComboValue({key, static_cast<uint8_t>(KeyModExtended | KeyModShift)}));
}

TEST_F(KeyChooserTest, CancelLeavesTheFieldAsItWas) {
    const KeyCombo start{VK_F5, KeyModCtrl | KeyModShift};
    ChooserOnPage chooser(start);
    ASSERT_TRUE(chooser.get());
    EXPECT_TRUE(chooser.Checked(IDC_KEY_CHOOSER_CTRL));
    EXPECT_TRUE(chooser.Checked(IDC_KEY_CHOOSER_SHIFT));
    // The key and two of the boxes are changed first, so an OK taken by mistake would leave a
    // different value in the field.
    chooser.Send(IDC_KEY_CHOOSER_KEY, CB_SETCURSEL, 0);
    chooser.Check(IDC_KEY_CHOOSER_CTRL, false);
    chooser.Check(IDC_KEY_CHOOSER_ALT, true);
    chooser.Press(IDCANCEL);
    ASSERT_TRUE(chooser.Closed());
    EXPECT_EQ(chooser.FieldAfter(), KeyComboValue(start));
}

TEST_F(KeyChooserTest, KeyWithoutANameIsClearedFromAFieldNamedKeysStay) {
    TestWindow page(CheckingPageProc, WS_OVERLAPPEDWINDOW, 100, 100, 300, 100);
    HWND field = MakeControl(HOTKEY_CLASSW, L"", page.get(), 1025, 10);
    ASSERT_TRUE(field);
    // Virtual key 7 has no scan code, so the layout has no name for it.
    struct Case {
        uint16_t value;
        uint16_t after;
    };
    // Ctrl+C has a name and stays. Key 7 is cleared together with its Ctrl, leaving 0 rather than
    // 0x0200. Ctrl with no key at all is left alone.
    for (const Case& c : {Case{0x0243, 0x0243}, Case{0x0207, 0}, Case{0x0007, 0}, Case{0x0200, 0x0200}}) {
        SendMessageW(field, HKM_SETHOTKEY, c.value, 0);
        CheckKeyFieldName(field);
        EXPECT_EQ(HotKeyOf(field), c.after) << std::hex << c.value;
    }
    // Typed into the field, through its change notification.
    SendMessageW(field, HKM_SETHOTKEY, 0, 0);
    // The lParam carries repeat count 1 and scan code 0x10, the Q key. The key-up adds the two top
    // bits that mark a release.
    SendMessageW(field, WM_KEYDOWN, 'Q', 0x00100001);
    SendMessageW(field, WM_KEYUP, 'Q', 0xC0100001);
    // The mask drops the modifier byte, so only the key itself is compared.
    EXPECT_EQ(HotKeyOf(field) & 0xFF, 'Q');
    SendMessageW(field, WM_KEYDOWN, 0x07, 0x00000001);
    SendMessageW(field, WM_KEYUP, 0x07, 0xC0000001);
    // Nothing calls the check directly here: the field's EN_CHANGE reaches CheckingPageProc, which
    // clears the nameless key before the sends return.
    EXPECT_EQ(HotKeyOf(field), 0);
}

}  // namespace
