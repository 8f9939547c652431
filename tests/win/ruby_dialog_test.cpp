// The ruby input dialog, run by RunRubyDialog on a thread of its own and
// driven by messages from the test's thread.
#include "rubydlg/ruby_dialog_win32.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/app_state_win32.h"
#include "base/dpi_win32.h"
#include "rubydlg/ruby_thread_win32.h"
#include "convert_test_support.h"
#include "dict/entry_store.h"
#include "notation/notation.h"
#include "readings/reading_dictionary.h"
#include "readings/readings_compile.h"
#include "res/ruby_dialog_ids.h"
#include "shell_test_support.h"
#include "text/wintext_win32.h"

namespace {

using shelltest::BoxWatcher;
using shelltest::PumpUntil;
using shelltest::TestWindow;

// Entries and settings lists hold Shift-JIS bytes, while the tests write wide literals.
std::string S(const wchar_t* text) { return ToSjis(text); }

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

// Fills a settings list: names separated by NULs, ended by an empty name.
void SetList(char* list, std::initializer_list<const wchar_t*> names) {
    // The names 傍点 and 丸傍点 become 4 + 1 + 6 + 1 bytes with their NULs, and one more NUL for the
    // empty name that ends the list, 13 in all. No names at all give a single NUL.
    std::string bytes;
    for (const wchar_t* name : names) bytes += S(name) + '\0';
    bytes += '\0';
    // Copies no more than the settings field holds, so the names must fit in SettingsListSize
    // together with the closing NUL for the list to stay terminated.
    std::memcpy(list, bytes.data(), std::min(bytes.size(), size_t{SettingsListSize}));
}

// The reading dictionary compiled from the core tests' small word list, the
// program's dictionary while the guard lives.
class FixtureReadings {
public:
    FixtureReadings() {
        std::string compiled, error;
        EXPECT_TRUE(CompileReadings(Read("words.csv"), Read("matrix.def"), Read("kanji-table.txt"), compiled, error))
            << error;
        // The division rounds down, so one extra word makes room for a remainder: 10 bytes get 3
        // words, 12 bytes get 4. The copy is a member, so the bytes stay in place as long as the
        // dictionary set up over them.
        words_.resize(compiled.size() / 4 + 1);
        std::memcpy(words_.data(), compiled.data(), compiled.size());
        EXPECT_TRUE(UseReadingDictionaryBytes(words_.data(), compiled.size(), dictionary_));
        // Only a pointer is handed over, so a guard must be declared before the dialogs that look
        // readings up, and thereby outlive them.
        g_app.readings = &dictionary_;
    }
    ~FixtureReadings() { g_app.readings = nullptr; }
    FixtureReadings(const FixtureReadings&) = delete;
    FixtureReadings& operator=(const FixtureReadings&) = delete;

private:
    // A missing file is reported by name, but the function goes on and returns an empty string.
    static std::string Read(const char* name) {
        std::ifstream in(std::string(YOMIX_TEST_DATA_DIR) + "/readings/" + name, std::ios::binary);
        EXPECT_TRUE(in) << name;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<uint32_t> words_;  // aligned as a mapping is
    ReadingDictionary dictionary_;
};

// One dialog on a thread of its own, the way a conversion request or the
// main window's commands run it.
class OpenDialog {
public:
    // A null target stands for the dialog of the main window's commands; the job then gets no
    // owner window, though RunRubyDialog still receives the one passed. With a target the dialog
    // works for a conversion and leaves its result in job_.outputText.
    OpenDialog(Entry* entry, HWND target, int newEntry, HWND owner = nullptr, const NotationContext& context = {}) {
        job_.entry = entry;
        job_.context = context;
        job_.targetWindow = target;
        job_.ownerWindow = target ? owner : nullptr;
        job_.newEntry = newEntry;
        // RunRubyDialog comes back only when the dialog has closed, hence the extra thread. done_
        // is set last, so whoever sees it true also sees the final result_.
        thread_ = std::thread([this, owner] {
            threadId_ = GetCurrentThreadId();
            result_ = RunRubyDialog(owner, &job_);
            done_ = true;
        });
        // The target and owner windows belong to the test's thread, so it keeps pumping while it
        // waits; a message sent to them from the dialog's thread would otherwise hang. If no
        // dialog appears, dialog_ stays null, which a test can check through get().
        PumpUntil([this] { return (dialog_ = FindDialog()) != nullptr; });
    }
    // Also clears up after a failed assertion or a refused OK: a dialog still open is cancelled,
    // by a posted message so that this thread can go on pumping. The join has to come before the
    // output is freed, because the dialog's thread writes the job.
    ~OpenDialog() {
        if (!done_ && dialog_) PostMessageW(dialog_, WM_COMMAND, IDCANCEL, 0);
        PumpUntil([this] { return done_.load(); });
        thread_.join();
        std::free(job_.outputText);
    }
    OpenDialog(const OpenDialog&) = delete;
    OpenDialog& operator=(const OpenDialog&) = delete;

    HWND get() const { return dialog_; }
    HWND Item(int id) const { return GetDlgItem(dialog_, id); }
    RubyJob& job() { return job_; }

    std::wstring Text(int id) const { return GetWindowTextWide(Item(id)); }
    std::wstring Title() const { return GetWindowTextWide(dialog_); }
    // A command as a control (with its handle) or an accelerator (code 1) sends it.
    void Command(int id, int code = 0) {
        // Sent, not posted: the dialog has handled the command when this returns, so a test may
        // check titles and previews on its next line.
        SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(id)));
    }
    // Handles what the dialog posted to itself (the selection change of a combo).
    void Settle() {
        // A sent message overtakes posted ones, so a single WM_NULL proves little. The pause gives
        // the dialog time to take its posted message, and the second WM_NULL returns only when its
        // thread is ready for messages again.
        SendMessageW(dialog_, WM_NULL, 0, 0);
        PumpUntil([] { return true; });
        Sleep(50);
        SendMessageW(dialog_, WM_NULL, 0, 0);
    }
    // Types over the whole text of an edit or of a combo's edit field.
    void Type(int id, const wchar_t* text) {
        HWND control = Item(id);
        // A combo box keeps its text in a child of class Edit; a plain edit has no such child and
        // is used itself. Replacing the selection makes the edit notify its parent before
        // SendMessageW returns, so the preview has followed by then.
        HWND edit = FindWindowExW(control, nullptr, L"Edit", nullptr);
        if (!edit) edit = control;
        SendMessageW(edit, EM_SETSEL, 0, -1);
        SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
    }
    std::vector<std::wstring> Items(int id) const {
        std::vector<std::wstring> items;
        // CB_ERR is -1, so a failed count gives an empty list.
        LRESULT n = SendMessageW(Item(id), CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            // The dialog's thread may be refilling the list meanwhile.
            LRESULT length = SendMessageW(Item(id), CB_GETLBTEXTLEN, i, 0);
            if (length == CB_ERR) break;
            // CB_GETLBTEXTLEN leaves out the closing NUL that CB_GETLBTEXT writes, hence one
            // character more, which the resize below takes off again.
            std::wstring item(static_cast<size_t>(length) + 1, L'\0');
            LRESULT got = SendMessageW(Item(id), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
            if (got == CB_ERR || got > length) break;
            item.resize(static_cast<size_t>(got));
            items.push_back(item);
        }
        return items;
    }
    // Waits until the proposals for the key typed last have come.
    bool ProposalsSettle(const wchar_t* firstItem) {
        // Only the first item is compared, so the key before must have had another first reading,
        // or the old list would pass at once. Gives up after 5 seconds.
        return PumpUntil([&] {
            std::vector<std::wstring> items = Items(IDC_RUBY_TEXT);
            return !items.empty() && items[0] == firstItem;
        }, 5000);
    }
    bool KindEnabled(int kind) const {
        // The kinds are the command ids of the toolbar's buttons, so they go straight into its
        // messages; sent to the dialog as WM_COMMAND, the same values choose a kind.
        return SendMessageW(job_.kindsToolbar, TB_ISBUTTONENABLED, static_cast<WPARAM>(kind), 0) != 0;
    }
    bool KindChecked(int kind) const {
        return SendMessageW(job_.kindsToolbar, TB_ISBUTTONCHECKED, static_cast<WPARAM>(kind), 0) != 0;
    }
    // The kinds whose buttons show pressed, in row order.
    std::vector<int> CheckedKinds() const {
        std::vector<int> checked;
        for (int kind : {KindRuby, KindSideDots, KindSideLines, KindNote})
            if (KindChecked(kind)) checked.push_back(kind);
        return checked;
    }
    // A click on a kind's button, as the mouse gives it.
    void ClickKind(int kind) {
        // TB_GETRECT looks the button up by its command id and answers in the toolbar's client
        // coordinates, as the mouse messages want them. The toolbar acts on the release, so both
        // halves are needed for one click.
        RECT r{};
        SendMessageW(job_.kindsToolbar, TB_GETRECT, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(&r));
        LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(job_.kindsToolbar, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(job_.kindsToolbar, WM_LBUTTONUP, 0, at);
    }
    // GetFocus would see the test's thread only; this asks the dialog's thread by its id. The
    // answer is null when the call fails or nothing there has the focus.
    HWND Focus() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(threadId_, &info);
        return info.hwndFocus;
    }
    // Presses OK or キャンセル; returns once the dialog handled it.
    void Press(int id) { Command(id, BN_CLICKED); }
    // Waits up to 5 seconds for RunRubyDialog to return. Result() and Output() are final only once
    // this has been true.
    bool Closed() {
        return PumpUntil([this] { return done_.load(); }, 5000);
    }
    int Result() const { return result_; }
    std::wstring Output() const { return job_.outputText ? ToWide(job_.outputText) : L"(none)"; }

private:
    // Goes through the table of open dialogs and takes the first visible one, so a test may have
    // just one dialog open at a time. The toolbar handle must be set as well, because the kind
    // helpers send to it.
    HWND FindDialog() const {
        for (uint32_t slot : g_app.shared->dialogs) {
            HWND w = HwndFromShared(slot);
            if (w && IsWindowVisible(w) && job_.kindsToolbar) return w;
        }
        return nullptr;
    }

    RubyJob job_;
    std::thread thread_;
    std::atomic<DWORD> threadId_{0};
    // -1 stands until RunRubyDialog returns, distinct from 1 after OK and 0 after a cancel.
    std::atomic<int> result_{-1};
    std::atomic<bool> done_{false};
    HWND dialog_ = nullptr;
};

// Gives each test its own program state, known annotation lists and a hidden window as the
// conversion's target. state_ is declared first and so destroyed last, after the test windows; the
// dialogs are locals of the test bodies and are gone before that.
class RubyDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registers the toolbar, up-down and standard control classes before a dialog that
        // contains them is created.
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
        g_settings.maxStringLen = 50;
        // The order matters: the first name is what a kind offers at the start, such as 改ページ for a
        // note, and the tests pick the note with %K by its index 1.
        SetList(g_settings.sideDotList, {L"傍点", L"丸傍点"});
        SetList(g_settings.sideLineList, {L"傍線"});
        SetList(g_settings.noteList, {L"改ページ", L"「%K」に「ママ」の注記"});
        target_ = std::make_unique<TestWindow>(PlainProc, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);
    }
    // The notation set is chosen globally; a test that switched to HTML must not leave it to the
    // next one.
    void TearDown() override { SelectNotationSet(false); }

    // Creates the entry without adding it, so the store's count stays as it was until an OK in the
    // dialog stores something.
    Entry* NewEntry(const wchar_t* key, const wchar_t* ruby, int32_t flags = 0) {
        return g_app.store->NewEntry(flags, S(key).c_str(), S(ruby).c_str());
    }
    HWND Target() const { return target_->get(); }

    // For the sizing tests: a main window (its system menu gives the size
    // command), a shown owner to centre over, and no remembered size.
    HWND PrepareSizing(int ownerWidth, int ownerHeight) {
        sizingMain_ = std::make_unique<TestWindow>(PlainProc, WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
        g_app.mainWindow = sizingMain_->get();
        sizingOwner_ = std::make_unique<TestWindow>(PlainProc, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, ownerWidth,
                                                    ownerHeight);
        g_settings.rubyDlgWidth = 0;
        g_settings.rubyDlgHeight = 0;
        return sizingOwner_->get();
    }

    converttest::AppStateScope state_;
    std::unique_ptr<TestWindow> target_;
    std::unique_ptr<TestWindow> sizingMain_, sizingOwner_;
};

// With no target there is no text to annotate, only a dictionary entry to fill in, so the other
// kinds are off. The key can be edited, and the reverse button shows instead of the up-down
// control.
TEST_F(RubyDialogTest, EntryModeOffersOnlyRuby) {
    OpenDialog d(NewEntry(L"", L""), nullptr, 1);
    ASSERT_TRUE(d.get());
    EXPECT_TRUE(d.KindEnabled(KindRuby));
    EXPECT_TRUE(d.KindChecked(KindRuby));
    for (int kind : {KindSideDots, KindSideLines, KindNote}) EXPECT_FALSE(d.KindEnabled(kind)) << kind;
    EXPECT_EQ(d.Title(), L"ルビ入力");
    EXPECT_TRUE(IsWindowVisible(d.Item(IDC_RUBY_REVERSE)));
    EXPECT_FALSE(IsWindowVisible(d.Item(IDC_RUBY_CUT_SPIN)));
    EXPECT_TRUE(IsWindowEnabled(d.Item(IDC_RUBY_KEY)));
    // Alt+2 to Alt+4 change nothing.
    for (int kind : {KindSideDots, KindSideLines, KindNote}) d.Command(kind, 1);
    EXPECT_EQ(d.Title(), L"ルビ入力");
    EXPECT_TRUE(d.KindChecked(KindRuby));
}

// A conversion with nothing selected has no base for ruby, dots or lines; only a note can stand
// alone. The preview holds the first note, and the list has the two notes set in SetUp.
TEST_F(RubyDialogTest, EmptyCaptureOpensWithTheNoteKind) {
    OpenDialog d(NewEntry(L"", L""), Target(), 1);
    ASSERT_TRUE(d.get());
    EXPECT_TRUE(d.KindEnabled(KindNote));
    EXPECT_TRUE(d.KindChecked(KindNote));
    for (int kind : {KindRuby, KindSideDots, KindSideLines}) EXPECT_FALSE(d.KindEnabled(kind)) << kind;
    EXPECT_EQ(d.Title(), L"注記入力");
    EXPECT_EQ(d.Text(IDC_RUBY_LABEL), L"注記文字列(&R)");
    EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"改ページ");
    EXPECT_EQ(SendMessageW(d.Item(IDC_RUBY_TEXT), CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), L"［＃改ページ］");
    EXPECT_FALSE(IsWindowEnabled(d.Item(IDC_RUBY_DIRECT)));
    EXPECT_FALSE(IsWindowEnabled(d.Item(IDC_RUBY_EVERY_TIME)));
    // A one-character key or none: the up-down control shows but stays off.
    EXPECT_TRUE(IsWindowVisible(d.Item(IDC_RUBY_CUT_SPIN)));
    EXPECT_FALSE(IsWindowEnabled(d.Item(IDC_RUBY_CUT_SPIN)));
}

TEST_F(RubyDialogTest, PreviewFollowsTheKind) {
    OpenDialog d(NewEntry(L"読む", L"よむ"), Target(), 0);
    ASSERT_TRUE(d.get());
    for (int kind : {KindRuby, KindSideDots, KindSideLines, KindNote}) EXPECT_TRUE(d.KindEnabled(kind)) << kind;
    EXPECT_TRUE(d.KindChecked(KindRuby));
    EXPECT_FALSE(IsWindowVisible(d.Item(IDC_RUBY_REVERSE)));
    EXPECT_FALSE(IsWindowEnabled(d.Item(IDC_RUBY_KEY)));
    // Key and reading share the ending む, which stays outside the ruby: 読む with よむ gives 読《よ》む.
    EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), L"読《よ》む");

    struct Step { int kind; const wchar_t* title; const wchar_t* label; int field; const wchar_t* preview; };
    const Step steps[] = {
        {KindSideDots, L"傍点入力", L"傍点の種類(&R)", IDC_RUBY_CHOICE, L"読む［＃「読む」に傍点］"},
        {KindSideLines, L"傍線入力", L"傍線の種類(&R)", IDC_RUBY_CHOICE, L"読む［＃「読む」に傍線］"},
        {KindNote, L"注記入力", L"注記文字列(&R)", IDC_RUBY_TEXT, L"読む\r\n［＃改ページ］"},
        {KindRuby, L"ルビ入力", L"ルビ文字列(&R)", IDC_RUBY_TEXT, L"読《よ》む"},
    };
    // The steps end with ruby, so the last one also shows that the first preview comes back
    // unchanged. Readings and notes share IDC_RUBY_TEXT, dots and lines share IDC_RUBY_CHOICE, and
    // the field not in use must be hidden.
    for (const Step& s : steps) {
        d.Command(s.kind, 1);
        EXPECT_EQ(d.Title(), s.title);
        EXPECT_EQ(d.Text(IDC_RUBY_LABEL), s.label);
        EXPECT_TRUE(d.KindChecked(s.kind)) << s.kind;
        EXPECT_TRUE(IsWindowVisible(d.Item(s.field))) << s.kind;
        EXPECT_FALSE(IsWindowVisible(d.Item(s.field == IDC_RUBY_TEXT ? IDC_RUBY_CHOICE : IDC_RUBY_TEXT))) << s.kind;
        EXPECT_EQ(IsWindowEnabled(d.Item(IDC_RUBY_DIRECT)) != FALSE, s.kind == KindRuby);
        // The focus inside an editable combo box is on its child edit, so a child of the field
        // counts too.
        EXPECT_TRUE(d.Focus() == d.Item(s.field) || IsChild(d.Item(s.field), d.Focus())) << s.kind;
        EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), s.preview);
    }
    // The note's %K takes the key.
    d.Command(KindNote, 1);
    // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the notification is sent by hand. The
    // preview follows only after the dialog has taken its own posted message, hence the Settle.
    SendMessageW(d.Item(IDC_RUBY_TEXT), CB_SETCURSEL, 1, 0);
    d.Command(IDC_RUBY_TEXT, CBN_SELCHANGE);
    d.Settle();
    EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), L"読む［＃「読む」に「ママ」の注記］");
}

// Comparing the whole list of pressed buttons catches a former kind left down as well as a new one
// not pressed. Accelerators and clicks are mixed, and each is also tried on the kind already
// chosen.
TEST_F(RubyDialogTest, KindButtonsShowExactlyTheCurrentKind) {
    OpenDialog d(NewEntry(L"読む", L"よむ"), Target(), 0);
    ASSERT_TRUE(d.get());
    using Kinds = std::vector<int>;
    EXPECT_EQ(d.CheckedKinds(), Kinds{KindRuby});
    d.Command(KindSideDots, 1);  // Alt+2
    EXPECT_EQ(d.CheckedKinds(), Kinds{KindSideDots});
    d.Command(KindRuby, 1);  // Alt+1
    EXPECT_EQ(d.CheckedKinds(), Kinds{KindRuby});
    EXPECT_EQ(d.Title(), L"ルビ入力");
    // Clicks press the button themselves; the others are released.
    d.ClickKind(KindSideLines);
    EXPECT_EQ(d.CheckedKinds(), Kinds{KindSideLines});
    EXPECT_EQ(d.Title(), L"傍線入力");
    d.ClickKind(KindSideLines);  // the pressed one stays pressed
    EXPECT_EQ(d.CheckedKinds(), Kinds{KindSideLines});
    d.ClickKind(KindNote);
    EXPECT_EQ(d.CheckedKinds(), Kinds{KindNote});
    d.Command(KindNote, 1);
    EXPECT_EQ(d.CheckedKinds(), Kinds{KindNote});
}

// Of the two notes only the second begins with 「, so dropping the list down completes the text to
// it. Until then the unfinished text is previewed as typed; afterwards %K turns into 東京.
TEST_F(RubyDialogTest, OpeningTheListPicksTheItemThatBeginsWithTheText) {
    OpenDialog d(NewEntry(L"東京", L""), Target(), 1);
    ASSERT_TRUE(d.get());
    d.Command(KindNote, 1);
    d.Type(IDC_RUBY_TEXT, L"「");
    EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), L"東京［＃「］");
    d.Command(IDC_RUBY_TEXT, CBN_DROPDOWN);
    EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"「%K」に「ママ」の注記");
    EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), L"東京［＃「東京」に「ママ」の注記］");
}

// The entry's own reading is empty and the dots use another field, so とうきょう can come back only if
// the dialog kept what was typed.
TEST_F(RubyDialogTest, TypedReadingSurvivesAKindSwitch) {
    OpenDialog d(NewEntry(L"東京", L""), Target(), 1);
    ASSERT_TRUE(d.get());
    d.Type(IDC_RUBY_TEXT, L"とうきょう");
    EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), L"東京《とうきょう》");
    d.Command(KindSideDots, 1);
    d.Command(KindRuby, 1);
    EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"とうきょう");
    EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), L"東京《とうきょう》");
}

// With FlagDirect the reading takes the place of the key instead of being set beside it, so 読む
// with よむ previews as plain よむ.
TEST_F(RubyDialogTest, DirectOutputShowsTheAnnotationItself) {
    OpenDialog d(NewEntry(L"読む", L"よむ", FlagDirect), Target(), 0);
    ASSERT_TRUE(d.get());
    EXPECT_EQ(IsDlgButtonChecked(d.get(), IDC_RUBY_DIRECT), BST_CHECKED);
    EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), L"よむ");
    d.Command(ID_RUBY_CUT_MORE, 1);
    EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), L"よむ");  // the reading よ and the grey tail む
    EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"よ");
    // A note pays no heed to the direct box, which is disabled but still ticked. The cut of one
    // character still holds, so the note lands between 読 and む.
    d.Command(KindNote, 1);
    EXPECT_FALSE(IsWindowEnabled(d.Item(IDC_RUBY_DIRECT)));
    EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), L"読\r\n［＃改ページ］\r\nむ");  // the page break on a line of its own
    // CheckDlgButton sends no BN_CLICKED; the command after the switch back to ruby stands in for
    // the click.
    CheckDlgButton(d.get(), IDC_RUBY_DIRECT, BST_UNCHECKED);
    d.Command(KindRuby, 1);
    d.Command(IDC_RUBY_DIRECT, BN_CLICKED);
    EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), L"読《よ》む");
}

// A null pointer means that the text before is unknown. That differs from an empty string, which
// says that nothing stands before the selection.
NotationContext TextBefore(const wchar_t* before) {
    NotationContext context;
    context.beforeKnown = before != nullptr;
    if (before) context.before = S(before);
    return context;
}

// The ｜ box shows whether the first base gets ｜, from the text before the
// selection or the rule for an unknown one, and changes it for this
// conversion where that changes the result.
TEST_F(RubyDialogTest, BarBoxFollowsTheTextBeforeAndCanBeChanged) {
    const struct {
        const wchar_t* key;
        const wchar_t* reading;
        const wchar_t* before;  // null: not known
        int barWhenUnknown;
        const wchar_t* preview;
        bool checked, enabled;
        const wchar_t* toggled;
    } cases[] = {
        {L"記", L"しるす", L"福沢諭吉", 0, L"｜記《しるす》", true, true, L"記《しるす》"},
        {L"記", L"しるす", L"今日は", 0, L"記《しるす》", false, true, L"｜記《しるす》"},
        {L"記", L"しるす", nullptr, 0, L"記《しるす》", false, true, L"｜記《しるす》"},
        {L"記", L"しるす", nullptr, 1, L"｜記《しるす》", true, true, L"記《しるす》"},
        // A key that needs ｜ whatever stands before it.
        {L"３人", L"さんにん", L"今日は", 0, L"｜３人《さんにん》", true, false, nullptr},
    };
    // After 福沢諭吉 the base 記 would run together with the kanji before it, so it gets ｜; after 今日は
    // the kana は ends the run and no mark is needed. With the text before unknown, barWhenUnknown
    // decides between the two results.
    for (const auto& c : cases) {
        NotationContext context = TextBefore(c.before);
        context.unknownBefore = c.barWhenUnknown ? BarRule::Always : BarRule::Needed;
        OpenDialog d(NewEntry(c.key, c.reading), Target(), 0, nullptr, context);
        ASSERT_TRUE(d.get());
        SCOPED_TRACE(std::wstring(c.key) + L" after " + (c.before ? c.before : L"(unknown)"));
        EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), c.preview);
        EXPECT_EQ(IsDlgButtonChecked(d.get(), IDC_RUBY_BAR) == BST_CHECKED, c.checked);
        EXPECT_EQ(IsWindowEnabled(d.Item(IDC_RUBY_BAR)) != FALSE, c.enabled);
        // A locked box has no other result to try; the destructor cancels the dialog.
        if (!c.toggled) continue;
        // The box is changed first, as a real click would do, since the BN_CLICKED sent next does
        // not alter its state.
        CheckDlgButton(d.get(), IDC_RUBY_BAR, c.checked ? BST_UNCHECKED : BST_CHECKED);
        d.Command(IDC_RUBY_BAR, BN_CLICKED);
        EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), c.toggled);
        // The choice stays while the reading changes, and is what OK pastes.
        d.Type(IDC_RUBY_TEXT, L"き");
        d.Press(IDOK);
        ASSERT_TRUE(d.Closed());
        // The expected output is the toggled preview with its reading swapped: ｜記《しるす》 becomes
        // ｜記《き》. So the bar choice is checked together with the new reading.
        EXPECT_EQ(d.Output(), std::wstring(c.toggled).replace(std::wstring(c.toggled).find(c.reading),
                                                              wcslen(c.reading), L"き"));
    }
    // Other kinds and the dialog of the main window's commands have no choice.
    {
        OpenDialog other(NewEntry(L"記", L"しるす"), Target(), 0, nullptr, TextBefore(L"福沢諭吉"));
        other.Command(KindSideDots, 1);
        EXPECT_FALSE(IsWindowEnabled(other.Item(IDC_RUBY_BAR)));
    }
    OpenDialog entry(NewEntry(L"記", L"しるす"), nullptr, 0);
    EXPECT_FALSE(IsWindowEnabled(entry.Item(IDC_RUBY_BAR)));
}

// HTML marks side dots with a plain bold element, so there is no style to choose: field and label
// are disabled and the focus falls to OK. The note kind has to enable its own field again.
TEST_F(RubyDialogTest, HtmlSideDotsTakeNoAnnotation) {
    SelectNotationSet(true);
    OpenDialog d(NewEntry(L"東京", L"とうきょう"), Target(), 0);
    ASSERT_TRUE(d.get());
    d.Command(KindSideDots, 1);
    EXPECT_FALSE(IsWindowEnabled(d.Item(IDC_RUBY_CHOICE)));
    EXPECT_FALSE(IsWindowEnabled(d.Item(IDC_RUBY_LABEL)));
    EXPECT_EQ(d.Focus(), d.Item(IDOK));
    EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), L"<b>東京</b>");
    d.Command(KindNote, 1);
    EXPECT_TRUE(IsWindowEnabled(d.Item(IDC_RUBY_TEXT)));
    EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), L"東京<!-- 改ページ -->");
}

// A cut moves characters from the key's end into a tail that gets no ruby. The reading よむ ends
// with the same む and loses it too, leaving 読 with よ. The preview does not change, because a
// shared ending is kept out of the ruby anyway.
TEST_F(RubyDialogTest, CuttingTheOkuriganaOffTheKey) {
    OpenDialog d(NewEntry(L"読む", L"よむ"), Target(), 0);
    ASSERT_TRUE(d.get());
    HWND spin = d.Item(IDC_RUBY_CUT_SPIN);
    EXPECT_TRUE(IsWindowVisible(spin));
    ASSERT_TRUE(IsWindowEnabled(spin));

    d.Command(ID_RUBY_CUT_MORE, 1);  // Ctrl+","
    EXPECT_EQ(d.job().cutCount, 1);
    // The up-down control has to show the count even when an accelerator changed it.
    EXPECT_EQ(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 1);
    EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"よ");
    EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), L"読《よ》む");
    d.Command(ID_RUBY_CUT_MORE, 1);  // one character always stays
    EXPECT_EQ(d.job().cutCount, 1);
    EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"よ");

    d.Command(ID_RUBY_CUT_FEWER, 1);  // Ctrl+"."
    EXPECT_EQ(d.job().cutCount, 0);
    EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"よむ");
    EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), L"読《よ》む");
    // The count stops at 0, just as it stopped at 1 for this key of two characters.
    d.Command(ID_RUBY_CUT_FEWER, 1);
    EXPECT_EQ(d.job().cutCount, 0);

    d.Command(ID_RUBY_CUT_MORE, 1);
    d.Press(IDOK);
    ASSERT_TRUE(d.Closed());
    EXPECT_EQ(d.Result(), 1);
    EXPECT_EQ(d.Output(), L"読《よ》む");
    // The output has the tail む again, but only the shortened pair is stored: 読 with よ, and
    // nothing under 読む.
    Entry* stored = g_app.store->Find(S(L"読").c_str(), false);
    ASSERT_TRUE(stored);
    EXPECT_EQ(ToWide(stored->ruby), L"よ");
    EXPECT_FALSE(g_app.store->Find(S(L"読む").c_str(), false));
}

// 取り扱い goes through the counts 1, 2 and 1. Lowering the count puts the character back on the
// reading too, even one that the cut had not taken from it, so り ends as り扱.
TEST_F(RubyDialogTest, UpDownArrowsMoveTheTail) {
    OpenDialog d(NewEntry(L"取り扱い", L""), Target(), 1);
    ASSERT_TRUE(d.get());
    HWND spin = d.Item(IDC_RUBY_CUT_SPIN);
    RECT r;
    GetClientRect(spin, &r);
    // x picks the arrow, since the two stand side by side. The release follows at once, before the
    // control's auto-repeat can step a second time.
    auto click = [&](int x) {
        LPARAM at = MAKELPARAM(x, r.bottom / 2);
        SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(spin, WM_LBUTTONUP, 0, at);
    };
    // Without a reading from the input method the key's kana make the reading.
    EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"りい");
    click(2);  // the left arrow raises the count: い leaves key and reading
    EXPECT_EQ(d.job().cutCount, 1);
    EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"り");
    click(2);  // 扱 leaves the key; the reading does not end with it
    EXPECT_EQ(d.job().cutCount, 2);
    EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"り");
    click(r.right - 2);  // the right arrow lowers it: 扱 comes back to both
    EXPECT_EQ(d.job().cutCount, 1);
    EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"り扱");
}

// The key is checked before the reading: with both empty, the box is about the key. A refusal
// leaves the dialog open, so one dialog goes through all three tries.
TEST_F(RubyDialogTest, OkWithoutKeyOrReadingWarns) {
    OpenDialog d(NewEntry(L"", L""), nullptr, 1);
    ASSERT_TRUE(d.get());
    {
        // The watcher must be there before OK is pressed: Press sends its command and returns only
        // after the message box has closed.
        BoxWatcher watcher(L"Yomix");
        d.Press(IDOK);
        shelltest::SeenBox seen = watcher.Finish();
        ASSERT_TRUE(seen.seen);
        EXPECT_NE(std::find(seen.texts.begin(), seen.texts.end(), L"キー文字列が未入力です。"), seen.texts.end());
    }
    EXPECT_TRUE(IsWindow(d.get()));
    EXPECT_EQ(d.Focus(), d.Item(IDC_RUBY_KEY));
    d.Type(IDC_RUBY_KEY, L"東京");
    {
        BoxWatcher watcher(L"Yomix");
        d.Press(IDOK);
        shelltest::SeenBox seen = watcher.Finish();
        ASSERT_TRUE(seen.seen);
        EXPECT_NE(std::find(seen.texts.begin(), seen.texts.end(), L"ルビ文字列が未入力です。"), seen.texts.end());
    }
    EXPECT_TRUE(IsWindow(d.get()));
    // Neither of the two refused tries may have stored anything.
    EXPECT_EQ(g_app.store->Count(), 0u);
    d.Type(IDC_RUBY_TEXT, L"とうきょう");
    // No click is sent here; OK takes the state from the box itself, as the stored flags show
    // below.
    CheckDlgButton(d.get(), IDC_RUBY_EVERY_TIME, BST_CHECKED);
    d.Press(IDOK);
    ASSERT_TRUE(d.Closed());
    EXPECT_EQ(d.Result(), 1);
    Entry* stored = g_app.store->Find(S(L"東京").c_str(), false);
    ASSERT_TRUE(stored);
    EXPECT_EQ(ToWide(stored->ruby), L"とうきょう");
    EXPECT_EQ(stored->flags, FlagEveryTime);
}

// The first two dialogs are refused, stay open and are cancelled at the end of their blocks.
// Changes are made on a copy of the entry and OK writes them back into the stored one, so they can
// be read through the old pointer tokyo.
TEST_F(RubyDialogTest, EntryModeRefusesAKeyThatExists) {
    Entry* tokyo = NewEntry(L"東京", L"とうきょう");
    Entry* kyoto = NewEntry(L"京都", L"きょうと");
    g_app.store->Add(tokyo, true, false);
    g_app.store->Add(kyoto, true, false);

    {  // adding a key that exists
        OpenDialog d(NewEntry(L"", L""), nullptr, 1);
        d.Type(IDC_RUBY_KEY, L"東京");
        d.Type(IDC_RUBY_TEXT, L"とーきょー");
        BoxWatcher watcher(L"Yomix");
        d.Press(IDOK);
        shelltest::SeenBox seen = watcher.Finish();
        ASSERT_TRUE(seen.seen);
        EXPECT_NE(std::find(seen.texts.begin(), seen.texts.end(), L"指定されたキー文字列は既に存在します。"),
                  seen.texts.end());
        EXPECT_TRUE(IsWindow(d.get()));
        EXPECT_EQ(d.Focus(), d.Item(IDC_RUBY_KEY));
    }
    {  // changing to a key that exists
        OpenDialog d(g_app.store->CopyEntry(tokyo), nullptr, 0);
        d.Type(IDC_RUBY_KEY, L"京都");
        BoxWatcher watcher(L"Yomix");
        d.Press(IDOK);
        EXPECT_TRUE(watcher.Finish().seen);
    }
    {  // a change that keeps its key is no clash
        OpenDialog d(g_app.store->CopyEntry(tokyo), nullptr, 0);
        d.Type(IDC_RUBY_TEXT, L"とーきょー");
        BoxWatcher watcher(L"Yomix");
        d.Press(IDOK);
        // No box may have come: the check for an existing key has to leave out the entry being
        // changed, or no entry could keep its key.
        EXPECT_FALSE(watcher.Finish().seen);
        ASSERT_TRUE(d.Closed());
        EXPECT_EQ(ToWide(tokyo->ruby), L"とーきょー");
    }
    {  // a change to a new key renames the stored entry
        OpenDialog d(g_app.store->CopyEntry(tokyo), nullptr, 0);
        d.Type(IDC_RUBY_KEY, L"江");
        d.Type(IDC_RUBY_TEXT, L"えど");
        d.Press(IDOK);
        ASSERT_TRUE(d.Closed());
    }
    // Two entries went in and a rename adds none, so the count stays 2 and 東京 is no longer found.
    EXPECT_EQ(g_app.store->Count(), 2u);
    EXPECT_FALSE(g_app.store->Find(S(L"東京").c_str(), false));
    Entry* edo = g_app.store->Find(S(L"江").c_str(), false);
    // The same pointer proves that the entry was renamed in place, not replaced. 江 takes two bytes
    // where 東京 took four, so bytes 2 and 3 must not keep what was left of 京.
    EXPECT_EQ(edo, tokyo);
    ASSERT_TRUE(edo);
    EXPECT_EQ(ToWide(edo->ruby), L"えど");
    // The shorter key is padded with zeros within the first four bytes.
    EXPECT_EQ(edo->key[2], '\0');
    EXPECT_EQ(edo->key[3], '\0');
}

// A cancel returns 0 and stores nothing. OK with side dots returns 1 and gives an output, yet
// leaves the store empty too, since dots carry no reading to remember.
TEST_F(RubyDialogTest, CancelAndOtherKindsLeaveTheStore) {
    {
        TestWindow owner(PlainProc, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300);
        // The test lists the owner itself, in a fixed slot, so that it can check later that the
        // dialog left this slot alone.
        state_.block.owners[3] = HwndToShared(owner.get());
        OpenDialog d(NewEntry(L"東京", L"とうきょう"), Target(), 1, owner.get());
        ASSERT_TRUE(d.get());
        EXPECT_FALSE(IsWindowEnabled(owner.get()));
        // Counted over the whole table, as it does not matter which slot the dialog took.
        EXPECT_EQ(std::count(std::begin(state_.block.dialogs), std::end(state_.block.dialogs), HwndToShared(d.get())), 1);
        d.Press(IDCANCEL);
        ASSERT_TRUE(d.Closed());
        EXPECT_EQ(d.Result(), 0);
        // The owner is enabled again and the dialog table no longer names the
        // dialog; the owner stays listed until the conversion's thread has
        // pasted (or given back a cut) after the dialog.
        EXPECT_TRUE(IsWindowEnabled(owner.get()));
        EXPECT_EQ(std::count(std::begin(state_.block.dialogs), std::end(state_.block.dialogs), HwndToShared(d.get())), 0);
        EXPECT_EQ(state_.block.owners[3], HwndToShared(owner.get()));
    }
    {
        OpenDialog d(NewEntry(L"東京", L"とうきょう"), Target(), 1);
        d.Command(KindSideDots, 1);
        d.Press(IDOK);
        ASSERT_TRUE(d.Closed());
        EXPECT_EQ(d.Result(), 1);
        EXPECT_EQ(d.Output(), L"東京［＃「東京」に傍点］");
    }
    EXPECT_EQ(g_app.store->Count(), 0u);
}

// A key written all in hiragana is offered as its own reading; this test sets no reading
// dictionary. The focus then goes to the combo's edit field, where the reading can be changed.
TEST_F(RubyDialogTest, ReverseConversionOffersHiraganaKeysAsTheyAre) {
    OpenDialog d(NewEntry(L"", L""), nullptr, 1);
    d.Type(IDC_RUBY_KEY, L"ひらがな");
    d.Press(IDC_RUBY_REVERSE);
    EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"ひらがな");
    EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), L"ひらがな《》");
    EXPECT_EQ(d.Focus(), FindWindowExW(d.Item(IDC_RUBY_TEXT), nullptr, L"Edit", nullptr));
}

// Follows one rule through several keys: a reading the dialog put in gives way to the next key's,
// one the user typed is left alone, and a field the user emptied takes proposals again.
TEST_F(RubyDialogTest, AddAndChangeProposeReadingsAsTheKeyIsTyped) {
    FixtureReadings readings;
    {
        OpenDialog d(NewEntry(L"", L""), nullptr, 1);
        ASSERT_TRUE(d.get());
        d.Type(IDC_RUBY_KEY, L"東京");
        ASSERT_TRUE(d.ProposalsSettle(L"とうきょう"));
        EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"とうきょう");
        EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), L"東京《とうきょう》");
        // The proposal the dialog chose gives way to the next key's.
        d.Type(IDC_RUBY_KEY, L"日本");
        ASSERT_TRUE(d.ProposalsSettle(L"にほん"));
        // The word list has two readings for 日本. Their order counts, because the first goes into
        // the field.
        EXPECT_EQ(d.Items(IDC_RUBY_TEXT), (std::vector<std::wstring>{L"にほん", L"にっぽん"}));
        EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"にほん");
        // A reading of the user's own stays while the list follows the key.
        d.Type(IDC_RUBY_TEXT, L"やまと");
        d.Type(IDC_RUBY_KEY, L"東京");
        ASSERT_TRUE(d.ProposalsSettle(L"とうきょう"));
        EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"やまと");
        EXPECT_EQ(d.Text(IDC_RUBY_PREVIEW), L"東京《やまと》");
        // A key nobody knows a reading for leaves the field empty, not stale.
        d.Type(IDC_RUBY_TEXT, L"");
        d.Type(IDC_RUBY_KEY, L"手紙");
        ASSERT_TRUE(d.ProposalsSettle(L"てがみ"));
        d.Type(IDC_RUBY_KEY, L"謎");
        // ProposalsSettle needs a first item to compare, so an empty list has to be awaited
        // directly.
        EXPECT_TRUE(PumpUntil([&] { return d.Items(IDC_RUBY_TEXT).empty(); }, 5000));
        EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"");
        d.Type(IDC_RUBY_KEY, L"手紙");
        ASSERT_TRUE(d.ProposalsSettle(L"てがみ"));
        d.Press(IDOK);
        ASSERT_TRUE(d.Closed());
    }
    Entry* letter = g_app.store->Find(S(L"手紙").c_str(), false);
    ASSERT_TRUE(letter);
    EXPECT_EQ(ToWide(letter->ruby), L"てがみ");
    {
        // A change keeps the stored reading whatever the key becomes.
        OpenDialog d(g_app.store->CopyEntry(letter), nullptr, 0);
        ASSERT_TRUE(d.get());
        d.Type(IDC_RUBY_TEXT, L"ふみ");
        d.Press(IDOK);
        ASSERT_TRUE(d.Closed());
    }
    {
        // By now the stored reading is ふみ. A new key refreshes the list to とうきょう but leaves ふみ in
        // the field, although nobody typed it in this dialog.
        OpenDialog d(g_app.store->CopyEntry(letter), nullptr, 0);
        ASSERT_TRUE(d.get());
        EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"ふみ");
        d.Type(IDC_RUBY_KEY, L"東京");
        ASSERT_TRUE(d.ProposalsSettle(L"とうきょう"));
        EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"ふみ");
    }
}

// The limit counts Shift-JIS bytes, not characters: eleven kana make 22 bytes and are cut to ten,
// while of the 26 letters, one byte each, the first 20 stay.
TEST_F(RubyDialogTest, KeyAndReadingAreKeptWithinMaxStringLen) {
    g_settings.maxStringLen = 20;
    OpenDialog d(NewEntry(L"", L""), nullptr, 1);
    d.Type(IDC_RUBY_KEY, L"あいうえおかきくけこさ");  // 22 bytes
    EXPECT_EQ(d.Text(IDC_RUBY_KEY), L"あいうえおかきくけこ");
    d.Type(IDC_RUBY_TEXT, L"abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(d.Text(IDC_RUBY_TEXT), L"abcdefghijklmnopqrst");
}

// The first opening has the template's size, which is also the smallest allowed. The dialog is
// then grown by 60 by 30 and cancelled, and the second opening must come back at that size. The
// sums are plain pixels and so fit 96 DPI, the scale at which the size is remembered.
TEST_F(RubyDialogTest, SizeStaysAboveTheTemplateAndIsRemembered) {
    HWND owner = PrepareSizing(700, 500);
    int width = 0, height = 0;
    {
        OpenDialog d(NewEntry(L"東京", L""), Target(), 1, owner);
        ASSERT_TRUE(d.get());
        EXPECT_TRUE(GetWindowLongPtrW(d.get(), GWL_STYLE) & WS_THICKFRAME);
        HMENU menu = GetSystemMenu(d.get(), FALSE);
        int sizeItems = 0;
        // Each comparison adds 0 or 1, so this counts the size commands; a missing one shows as
        // well as a doubled one.
        for (int i = 0; i < GetMenuItemCount(menu); ++i) sizeItems += GetMenuItemID(menu, i) == SC_SIZE;
        EXPECT_EQ(sizeItems, 1);
        EXPECT_FALSE(GetMenuState(menu, SC_SIZE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
        RECT r;
        GetWindowRect(d.get(), &r);
        width = r.right - r.left;
        height = r.bottom - r.top;

        RECT dragged = r;
        dragged.right -= 40;  // right edge dragged left
        // WM_SIZING passes the proposed rectangle, which the dialog corrects in place. Going 40
        // below the smallest size must be undone on the edge being dragged.
        SendMessageW(d.get(), WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&dragged));
        EXPECT_EQ(dragged.right, r.right);
        dragged = r;
        dragged.left += 40;  // left edge dragged right
        // Here the left edge has to give way; moving the right one instead would push the window
        // across the screen.
        SendMessageW(d.get(), WM_SIZING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&dragged));
        EXPECT_EQ(dragged.left, r.left);
        EXPECT_EQ(dragged.right, r.right);

        auto clientRect = [&](int id) {
            RECT c;
            GetWindowRect(d.Item(id), &c);
            // Turns the two corners from screen into client coordinates, so that positions from
            // before and after the resize can be compared.
            MapWindowPoints(nullptr, d.get(), reinterpret_cast<POINT*>(&c), 2);
            return c;
        };
        RECT client;
        GetClientRect(d.get(), &client);
        // Taken before the resize, as the base for the differences below.
        RECT key = clientRect(IDC_RUBY_KEY), combo = clientRect(IDC_RUBY_TEXT), preview = clientRect(IDC_RUBY_PREVIEW);
        RECT ok = clientRect(IDOK), spin = clientRect(IDC_RUBY_CUT_SPIN), label = clientRect(IDC_RUBY_LABEL);

        dragged = r;
        dragged.right += 60;
        dragged.bottom += 30;
        SendMessageW(d.get(), WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&dragged));
        // WM_SIZING only settles the size; SetWindowPos applies it, and the controls follow.
        SetWindowPos(d.get(), nullptr, dragged.left, dragged.top, dragged.right - dragged.left,
                     dragged.bottom - dragged.top, SWP_NOZORDER);
        RECT grownClient;
        GetClientRect(d.get(), &grownClient);
        // The three fields take the whole extra width and the preview the extra height as well.
        // The up-down control moves right with them, OK keeps its distance from the bottom right
        // corner, and the label stays where it was.
        EXPECT_EQ(grownClient.right - client.right, 60);
        EXPECT_EQ(clientRect(IDC_RUBY_KEY).right - key.right, 60);
        EXPECT_EQ(clientRect(IDC_RUBY_TEXT).right - combo.right, 60);
        EXPECT_EQ(clientRect(IDC_RUBY_PREVIEW).right - preview.right, 60);
        EXPECT_EQ(clientRect(IDC_RUBY_PREVIEW).bottom - preview.bottom, 30);
        EXPECT_EQ(clientRect(IDC_RUBY_CUT_SPIN).left - spin.left, 60);
        EXPECT_EQ(grownClient.right - clientRect(IDOK).right, client.right - ok.right);
        EXPECT_EQ(grownClient.bottom - clientRect(IDOK).bottom, client.bottom - ok.bottom);
        EXPECT_EQ(clientRect(IDC_RUBY_LABEL).left, label.left);
        EXPECT_EQ(clientRect(IDC_RUBY_LABEL).right, label.right);
        // The dialog is cancelled and the size must be remembered all the same.
        d.Press(IDCANCEL);
        ASSERT_TRUE(d.Closed());
    }
    EXPECT_EQ(g_settings.rubyDlgWidth, width + 60);
    EXPECT_EQ(g_settings.rubyDlgHeight, height + 30);
    {
        OpenDialog d(NewEntry(L"東京", L""), Target(), 1, owner);
        ASSERT_TRUE(d.get());
        RECT r, o;
        GetWindowRect(d.get(), &r);
        GetWindowRect(owner, &o);
        EXPECT_EQ(r.right - r.left, width + 60);
        EXPECT_EQ(r.bottom - r.top, height + 30);
        // Both centres come from integer halves, so rounding may part them by one pixel.
        EXPECT_LE(std::abs((r.left + r.right) / 2 - (o.left + o.right) / 2), 1);
        EXPECT_LE(std::abs((r.top + r.bottom) / 2 - (o.top + o.bottom) / 2), 1);
        // The controls were laid out for the larger opening size.
        RECT client, preview;
        GetClientRect(d.get(), &client);
        GetWindowRect(d.Item(IDC_RUBY_PREVIEW), &preview);
        MapWindowPoints(nullptr, d.get(), reinterpret_cast<POINT*>(&preview), 2);
        EXPECT_GT(preview.right - preview.left, client.right / 2 + 60);
    }
    g_app.mainWindow = nullptr;
}

TEST_F(RubyDialogTest, AcceleratorsChooseKindsAndCutTheKey) {
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDA_RUBY_INPUT));
    ASSERT_TRUE(table);
    ACCEL keys[16];
    int n = CopyAcceleratorTableW(table, keys, 16);
    // The modifiers must match exactly, so Ctrl+Shift with a key does not pass for Ctrl. FNOINVERT
    // is masked out because it has no say in which keys match. 0 means that no entry has the
    // combination.
    auto command = [&](BYTE mods, WORD key) {
        for (int i = 0; i < n; ++i)
            if ((keys[i].fVirt & ~FNOINVERT) == (mods | FVIRTKEY) && keys[i].key == key) return static_cast<int>(keys[i].cmd);
        return 0;
    };
    // Six entries and six lookups leave no room for an unexpected shortcut. The array takes up to
    // 16, so additional ones would be counted.
    EXPECT_EQ(n, 6);
    EXPECT_EQ(command(FALT, '1'), KindRuby);
    EXPECT_EQ(command(FALT, '2'), KindSideDots);
    EXPECT_EQ(command(FALT, '3'), KindSideLines);
    EXPECT_EQ(command(FALT, '4'), KindNote);
    EXPECT_EQ(command(FCONTROL, VK_OEM_COMMA), ID_RUBY_CUT_MORE);
    EXPECT_EQ(command(FCONTROL, VK_OEM_PERIOD), ID_RUBY_CUT_FEWER);
    DestroyAcceleratorTable(table);
}

// Run once more at 150 % by the test script: the kinds' images have the
// dialog's scale and the remembered size is kept at 96 DPI.
class DpiRubyDialog : public RubyDialogTest {};

// The same round trip as the test of the remembered size, but with the growth scaled, so that it
// holds at any DPI the test is run at.
TEST_F(DpiRubyDialog, KindImagesAndTheRememberedSizeFollowTheScale) {
    HWND owner = PrepareSizing(900, 700);
    int dpi = 0, width = 0, height = 0;
    {
        OpenDialog d(NewEntry(L"東京", L""), Target(), 1, owner);
        ASSERT_TRUE(d.get());
        dpi = WindowDpi(d.get());
        HIMAGELIST images =
            reinterpret_cast<HIMAGELIST>(SendMessageW(d.Item(IDC_RUBY_KINDS), TB_GETIMAGELIST, 0, 0));
        ASSERT_TRUE(images);
        int cx = 0, cy = 0;
        ASSERT_TRUE(ImageList_GetIconSize(images, &cx, &cy));
        // At 150 % an image of 16 by 15 becomes 24 by 22.5, rounded up to 23. These two numbers
        // are written out, so the check at that scale does not lean on ScaleForDpi.
        EXPECT_EQ(cx, dpi == 144 ? 24 : ScaleForDpi(16, dpi));
        EXPECT_EQ(cy, dpi == 144 ? 23 : ScaleForDpi(15, dpi));
        EXPECT_EQ(ImageList_GetImageCount(images), 4);
        for (int kind : {KindRuby, KindSideDots, KindSideLines, KindNote}) EXPECT_TRUE(d.KindEnabled(kind)) << kind;

        RECT r;
        GetWindowRect(d.get(), &r);
        width = r.right - r.left;
        height = r.bottom - r.top;
        RECT dragged = r;
        // The growth is 60 by 30 at 96 DPI, which makes 90 by 45 pixels at 144.
        dragged.right += ScaleForDpi(60, dpi);
        dragged.bottom += ScaleForDpi(30, dpi);
        SendMessageW(d.get(), WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&dragged));
        SetWindowPos(d.get(), nullptr, dragged.left, dragged.top, dragged.right - dragged.left,
                     dragged.bottom - dragged.top, SWP_NOZORDER);
        d.Press(IDCANCEL);
        ASSERT_TRUE(d.Closed());
    }
    int grownWidth = width + ScaleForDpi(60, dpi), grownHeight = height + ScaleForDpi(30, dpi);
    // The settings hold the size at 96 DPI. At 144 DPI one such unit is one and a half pixels, so
    // some pixel sizes have no exact counterpart, and the second opening is compared with a
    // tolerance.
    EXPECT_EQ(g_settings.rubyDlgWidth, UnscaleForDpi(grownWidth, dpi));
    EXPECT_EQ(g_settings.rubyDlgHeight, UnscaleForDpi(grownHeight, dpi));
    {
        OpenDialog d(NewEntry(L"東京", L""), Target(), 1, owner);
        ASSERT_TRUE(d.get());
        RECT r;
        GetWindowRect(d.get(), &r);
        // Back at the dialog's scale, within the pixel that rounding may cost.
        EXPECT_LE(std::abs(r.right - r.left - grownWidth), 1);
        EXPECT_LE(std::abs(r.bottom - r.top - grownHeight), 1);
        d.Press(IDCANCEL);
        ASSERT_TRUE(d.Closed());
    }
}

}  // namespace
