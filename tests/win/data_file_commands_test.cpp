// The new and open commands through the program's own window procedure, on
// real data files and a real INI file in a temporary folder; the file dialog
// answered in-process, and once the real dialog.
#include "entrylist/data_file_commands_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/app_state_win32.h"
#include "base/ini_file.h"
#include "rubydlg/ruby_thread_win32.h"
#include "entrylist/choose_data_file_win32.h"
#include "dict/entry_store.h"
#include "list_test_support.h"
#include "entrylist/entry_list_win32.h"
#include "entrylist/filter_dialog_win32.h"
#include "res/resource.h"
#include "res/ruby_dialog_ids.h"
#include "text/wintext_win32.h"

namespace {

using listtest::MainWindowStandIn;
using Strings = std::vector<std::wstring>;

// The file dialog as the test answers it.
struct Chooser {
    // calls, save, title and initial are written by ChooseAsTold; answer and whileOpen are set by
    // the test beforehand.
    int calls = 0;
    bool save = false;
    std::wstring title;
    std::string initial;
    std::string answer;  // empty: the user cancels
    std::function<void()> whileOpen;  // what happens meanwhile elsewhere
};
// Global because the seam takes a plain function, which cannot capture anything. SetUp resets it
// for each test.
Chooser g_chooser;

// The buffer works both ways: on entry it holds the name the dialog would start from, and on
// success the chosen one, both in Shift-JIS.
bool ChooseAsTold(bool save, HWND, char* buffer, size_t size, const char* title) {
    ++g_chooser.calls;
    g_chooser.save = save;
    g_chooser.title = title ? ToWide(title) : L"(none)";
    g_chooser.initial = buffer;
    // Runs inside the call, with the command still waiting for its answer, as things happen behind
    // an open modal dialog.
    if (g_chooser.whileOpen) g_chooser.whileOpen();
    // An answer that does not fit with its terminator counts as a cancel and leaves the buffer as
    // it was.
    if (g_chooser.answer.empty() || g_chooser.answer.size() + 1 > size) return false;
    std::memcpy(buffer, g_chooser.answer.c_str(), g_chooser.answer.size() + 1);
    return true;
}

bool Exists(const std::string& sjisPath) { return std::filesystem::exists(std::filesystem::path(ToWide(sjisPath))); }

// Binary, so line ends compare exactly. A missing file reads as an empty string; tests that care
// about the difference ask Exists.
std::string Bytes(const std::string& sjisPath) {
    std::ifstream in(std::filesystem::path(ToWide(sjisPath)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Has(const std::vector<std::wstring>& texts, const std::wstring& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Starts each test with the two rows a and b in a real file that the INI, the settings and the
// store agree on. The tests then check those places separately, since a command may change some
// and not others.
class DataFileCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything is replaced, since TearDown puts this copy back.
        saved_ = g_dataFileCommandSeams;
        ini_ = main_.IniPath();
        // The seam keeps a pointer into ini_, so ini_ must be filled first and not change during
        // the test.
        g_dataFileCommandSeams = {ChooseAsTold, ini_.c_str()};
        g_chooser = Chooser{};
        ASSERT_TRUE(IniWriteString(ini_, "Application", "DataFile", main_.DataPath().c_str()));
        std::memcpy(g_settings.dataFile, main_.DataPath().c_str(), main_.DataPath().size() + 1);
        main_.Start({L"0\ta\t1", L"1\tb\t2"});
        // The reference for tests that expect the first file to stay untouched, byte for byte.
        original_ = Bytes(main_.DataPath());
    }
    void TearDown() override { g_dataFileCommandSeams = saved_; }

    // Joined without a separator, so Dir() has to end in one.
    std::string Other(const wchar_t* name) const { return main_.folder().Dir() + ToSjis(name); }
    std::string IniDataFile() const { return IniGetString(ini_, "Application", "DataFile", "", 260); }
    // Adds to the store and to the list separately, as both are checked. The new entry comes
    // first: adding c to a and b gives c, a, b.
    void AddRow(const wchar_t* key) {
        Entry* e = main_.store()->NewEntry(0, ToSjis(key).c_str(), "r");
        ASSERT_TRUE(main_.store()->Add(e, true, false));
        InsertNewEntryRow(e);
    }
    // What the next start-up would load: the INI's DataFile in a fresh store.
    Strings NextStartKeys() {
        // A store of its own leaves the open one undisturbed. A file that fails to load gives no
        // keys, the same as an empty one.
        EntryStore* fresh = CreateEntryStore(100, 50, StoreCallbacks{});
        Strings keys;
        if (fresh->Load(IniDataFile().c_str()))
            for (Entry* e = fresh->Head(); e; e = e->next) keys.push_back(ToWide(e->key));
        DestroyEntryStore(fresh);
        return keys;
    }

    MainWindowStandIn main_;
    DataFileCommandSeams saved_{};
    std::string ini_;
    std::string original_;
};

// The new name takes effect at once in the store, the title, the INI and the settings, while the
// disk stays as it was until a save has something to write.
TEST_F(DataFileCommandTest, NewWithoutChangesAsksNothingAndCreatesNoFileUntilSomethingIsAdded) {
    const std::string fresh = Other(L"新規.tsv");
    g_chooser.answer = fresh;
    {
        // The watcher has to be in place before the command, which would not return while a
        // message box was open.
        shelltest::BoxWatcher watcher(L"Yomix");
        main_.Command(IDM_NEW_DATA_FILE);
        EXPECT_FALSE(watcher.Finish().seen) << "a question about an unchanged file";
    }
    EXPECT_EQ(g_chooser.calls, 1);
    EXPECT_TRUE(g_chooser.save);
    EXPECT_EQ(g_chooser.title, L"新規データファイルを作成");
    EXPECT_EQ(g_chooser.initial, main_.DataPath());

    EXPECT_EQ(main_.Rows(), 0);
    EXPECT_EQ(main_.store()->Count(), 0u);
    EXPECT_EQ(std::string(main_.store()->FileName()), fresh);
    EXPECT_EQ(main_.Title(), L"新規.tsv - Yomix");
    EXPECT_EQ(IniDataFile(), fresh);
    EXPECT_EQ(std::string(g_settings.dataFile), fresh);
    // The file being left was unchanged, so it is not rewritten either.
    EXPECT_EQ(Bytes(main_.DataPath()), original_);

    // Closing now writes nothing; the next start opens the missing file empty.
    ASSERT_TRUE(main_.store()->Save());
    // Save reports success on an unchanged store without creating the file.
    EXPECT_FALSE(Exists(fresh));
    EXPECT_TRUE(NextStartKeys().empty());

    // The first save with something to write creates it.
    AddRow(L"最初");
    ASSERT_TRUE(main_.store()->Save());
    EXPECT_EQ(listtest::FileRows(fresh), (Strings{L"0\t最初\tr"}));
}

// The command empties the list but not the file behind the new name. Saving the unchanged store
// must not write an empty file over it, so the next start still finds x.
TEST_F(DataFileCommandTest, NewOverAnExistingFileLeavesItAloneUntilTheFirstSave) {
    const std::string existing = Other(L"existing.tsv");
    listtest::WriteDataFile(existing, {L"0\tx\ty"});
    const std::string before = Bytes(existing);
    g_chooser.answer = existing;
    main_.Command(IDM_NEW_DATA_FILE);
    EXPECT_EQ(main_.Rows(), 0);
    ASSERT_TRUE(main_.store()->Save());
    EXPECT_EQ(Bytes(existing), before);
    EXPECT_EQ(NextStartKeys(), (Strings{L"x"}));
}

TEST_F(DataFileCommandTest, ChangesAreSavedFirstAndAFailedSaveStopsBeforeTheDialog) {
    // Makes the store dirty, so the command has to save before it asks for a name.
    AddRow(L"c");
    g_chooser.answer = Other(L"next.tsv");
    main_.Command(IDM_NEW_DATA_FILE);
    // The row reached the old file, although the store has moved on to next.tsv by now.
    EXPECT_EQ(listtest::FileRows(main_.DataPath()), (Strings{L"0\tc\tr", L"0\ta\t1", L"1\tb\t2"}));
    EXPECT_EQ(g_chooser.calls, 1);

    // A store whose file lies in a missing folder cannot be saved: no
    // temporary file can be made there. The failure question says so, with
    // the system's reason, and its Cancel stops the command.
    const std::string unreachable = main_.folder().Dir() + "missing\\data.tsv";
    main_.store()->SetFileName(unreachable.c_str());
    // The list was emptied by the new command above, so d is its single row from here on.
    AddRow(L"d");
    for (int command : {IDM_NEW_DATA_FILE, IDM_OPEN_DATA_FILE}) {
        // The first part of the test already used the dialog once, so the count starts again for
        // each command.
        g_chooser.calls = 0;
        shelltest::BoxWatcher watcher(L"Yomix", IDCANCEL);
        main_.Command(command);
        shelltest::SeenBox seen = watcher.Finish();
        ASSERT_TRUE(seen.seen) << command;
        // The path and the system's reason vary, so the fixed parts are searched for. The last
        // condition fails if the question follows the failure line directly, with no reason
        // between them.
        bool asked = std::any_of(seen.texts.begin(), seen.texts.end(), [](const std::wstring& t) {
            return t.find(L"へのデータ書き込みに失敗しました。\r\n") != std::wstring::npos &&
                   t.find(L"別名を付けて保存しますか？") != std::wstring::npos &&
                   t.find(L"失敗しました。\r\n別名") == std::wstring::npos;  // the reason stands between
        });
        EXPECT_TRUE(asked) << command;
        EXPECT_EQ(g_chooser.calls, 0) << command;
        EXPECT_EQ(main_.Keys(), (Strings{L"d"})) << command;
        EXPECT_EQ(std::string(main_.store()->FileName()), unreachable) << command;
        // Still dirty, which is also why the second command of the loop asks again.
        EXPECT_TRUE(main_.store()->dirty) << command;
    }
}

// The store is unchanged here, so both commands go straight to the file dialog, and its cancel is
// the one thing that can stop them.
TEST_F(DataFileCommandTest, CancelledFileDialogChangesNothing) {
    for (int command : {IDM_NEW_DATA_FILE, IDM_OPEN_DATA_FILE}) {
        g_chooser = Chooser{};
        main_.Command(command);
        EXPECT_EQ(g_chooser.calls, 1) << command;
        // The new command asks for a save dialog, the open command for an open dialog.
        EXPECT_EQ(g_chooser.save, command == IDM_NEW_DATA_FILE) << command;
        EXPECT_EQ(main_.Keys(), (Strings{L"a", L"b"})) << command;
        EXPECT_EQ(std::string(main_.store()->FileName()), main_.DataPath()) << command;
        EXPECT_EQ(IniDataFile(), main_.DataPath()) << command;
    }
}

// The filter belongs to the list, not to the file: all three entries are loaded, but the list
// shows just the two whose key contains 字.
TEST_F(DataFileCommandTest, OpenTakesUpTheFileUnderTheSameFilter) {
    const std::string other = Other(L"他の.tsv");
    listtest::WriteDataFile(other, {L"0\t字\tじ", L"0\tx\ty", L"2\t漢字\tかんじ"});
    SetListShowAll(false);
    // The character takes two bytes in Shift-JIS; the third is the terminator.
    std::memcpy(g_filter.keyText, ToSjis(L"字").c_str(), 3);
    g_filter.keyOn = 1;
    g_chooser.answer = other;
    main_.Command(IDM_OPEN_DATA_FILE);
    EXPECT_FALSE(g_chooser.save);
    EXPECT_EQ(g_chooser.title, L"既存データファイルを開く");
    EXPECT_EQ(main_.Keys(), (Strings{L"字", L"漢字"}));
    EXPECT_EQ(main_.store()->Count(), 3u);
    EXPECT_EQ(IniDataFile(), other);
    EXPECT_EQ(std::string(g_settings.dataFile), other);
    EXPECT_EQ(main_.Title(), L"他の.tsv - Yomix");
    EXPECT_FALSE(ListShowAll());
}

TEST_F(DataFileCommandTest, OpenOfAFileWithoutTheHeaderWarnsAndKeepsThePreviousSetting) {
    const std::string bad = Other(L"bad.tsv");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // command reads it.
    std::ofstream(std::filesystem::path(ToWide(bad)), std::ios::binary) << "0\tno\theader\r\n";
    g_chooser.answer = bad;
    shelltest::SeenBox seen;
    {
        shelltest::BoxWatcher watcher(L"Yomix");
        main_.Command(IDM_OPEN_DATA_FILE);
        seen = watcher.Finish();
    }
    ASSERT_TRUE(seen.seen) << "no warning";
    EXPECT_TRUE(Has(seen.texts, L"\"" + ToWide(bad) + L"\"はYomixのデータファイルではありません。"));
    // A failed open does not bring back the old rows. The store ends up empty and untitled, and
    // the window shows the default name.
    EXPECT_EQ(main_.Rows(), 0);
    EXPECT_EQ(main_.store()->Count(), 0u);
    EXPECT_STREQ(main_.store()->FileName(), "");
    EXPECT_FALSE(main_.store()->dirty);
    EXPECT_EQ(main_.Title(), L"YomixData.tsv - Yomix");
    // The INI and the settings still name the old file, so the next start loads a and b again in
    // spite of the empty window.
    EXPECT_EQ(IniDataFile(), main_.DataPath());
    EXPECT_EQ(std::string(g_settings.dataFile), main_.DataPath());
    EXPECT_EQ(NextStartKeys(), (Strings{L"a", L"b"}));
}

// Choosing the current file goes through the same steps as any other. Loading before saving would
// lose c, both from the list and from the file.
TEST_F(DataFileCommandTest, OpenOfTheOpenFileSavesItFirstAndReadsItBack) {
    AddRow(L"c");
    g_chooser.answer = main_.DataPath();
    main_.Command(IDM_OPEN_DATA_FILE);
    EXPECT_EQ(main_.Keys(), (Strings{L"c", L"a", L"b"}));
    EXPECT_EQ(NextStartKeys(), (Strings{L"c", L"a", L"b"}));  // saved before it was read back
    EXPECT_FALSE(main_.store()->dirty);
    EXPECT_TRUE(main_.UsageCountsDown());
}

TEST_F(DataFileCommandTest, OpenWhileARubyDialogIsOpenClosesItWithoutStoring) {
    const std::string other = Other(L"other.tsv");
    listtest::WriteDataFile(other, {L"0\tx\ty"});
    // Gives the job a real target window that does nothing but default handling.
    shelltest::TestWindow editor([](HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); },
                                 WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
    RubyJob job;
    job.entry = main_.store()->NewEntry(0, ToSjis(L"開いた").c_str(), "");
    job.targetWindow = editor.get();
    job.newEntry = 1;
    // -1 means still running. RunRubyDialog gives 0 when nothing was stored and 1 after OK.
    std::atomic<int> result{-1};
    std::thread dialogThread([&] { result = RunRubyDialog(nullptr, &job); });
    // The user has typed a reading: OK would store the entry.
    std::atomic<bool> typed{false};
    listtest::DialogDriver driver(L"ルビ入力", [&](HWND dialog) {
        listtest::Type(dialog, IDC_RUBY_TEXT, L"ひらいた");
        typed = true;
    });
    // Waiting by pumping keeps this thread answering its windows while the dialog on the other
    // thread comes up.
    ASSERT_TRUE(shelltest::PumpUntil([&] { return typed.load(); }, 20000)) << "no ruby dialog";
    driver.Finish();

    g_chooser.answer = other;
    main_.Command(IDM_OPEN_DATA_FILE);
    // Pumped to the end before the join, because a plain join would leave messages sent to this
    // thread unanswered and could block both.
    ASSERT_TRUE(shelltest::PumpUntil([&] { return result.load() >= 0; }, 10000));
    dialogThread.join();
    std::free(job.outputText);
    // Closed as if cancelled: the typed reading is dropped, and neither the old file nor the new
    // store gets the entry.
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(main_.StoreKeys(), (Strings{L"x"}));
    EXPECT_EQ(main_.Keys(), (Strings{L"x"}));
    // The dialog must be gone as a window too, whichever shared slot it was listed in.
    for (uint32_t slot : g_app.shared->dialogs) EXPECT_FALSE(IsWindow(HwndFromShared(slot)));
    EXPECT_EQ(Bytes(main_.DataPath()), original_);
}

// A conversion's ruby dialog on a thread of its own, its reading typed in and
// not yet confirmed.
class OpenRubyDialog {
public:
    // Returns once the reading is typed, with the dialog still open. Create it on the thread that
    // serves the list, since the constructor, Confirm and the destructor all pump that thread's
    // messages.
    OpenRubyDialog(EntryStore* store, const wchar_t* key, const wchar_t* reading)
        : editor_([](HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); },
                  WS_OVERLAPPEDWINDOW, 0, 0, 100, 100) {
        job_.entry = store->NewEntry(0, ToSjis(key).c_str(), "");
        job_.targetWindow = editor_.get();
        job_.newEntry = 1;
        thread_ = std::thread([this] { result_ = RunRubyDialog(nullptr, &job_); });
        std::atomic<bool> typed{false};
        listtest::DialogDriver driver(L"ルビ入力", [&](HWND dialog) {
            // Stored before typed is set; the creating thread reads dialog_ only after it has seen
            // typed become true.
            dialog_ = dialog;
            listtest::Type(dialog, IDC_RUBY_TEXT, reading);
            typed = true;
        });
        EXPECT_TRUE(shelltest::PumpUntil([&] { return typed.load(); }, 20000)) << "no ruby dialog";
        // The callback refers to locals of this constructor, so the driver has to be done before
        // they go away.
        driver.Finish();
    }
    // After Confirm the window is gone and the result is set, so neither the cancel nor the wait
    // does anything. Otherwise the dialog is cancelled first, as the thread uses job_ until
    // RunRubyDialog returns.
    ~OpenRubyDialog() {
        if (IsWindow(dialog_)) listtest::PostCommand(dialog_, IDCANCEL);
        shelltest::PumpUntil([&] { return result_.load() >= 0; }, 10000);
        thread_.join();
        std::free(job_.outputText);
    }
    // OK, as the user presses it; the main thread keeps serving the list
    // until the dialog has stored its entry and closed.
    void Confirm() {
        listtest::PostCommand(dialog_, IDOK);
        EXPECT_TRUE(shelltest::PumpUntil([&] { return result_.load() >= 0; }, 10000));
        // 1 confirms that the entry was stored, not just that the dialog closed.
        EXPECT_EQ(result_.load(), 1);
    }

private:
    shelltest::TestWindow editor_;
    RubyJob job_;
    HWND dialog_ = nullptr;
    std::atomic<int> result_{-1};
    std::thread thread_;
};

// A ruby dialog confirmed while the file dialog is open stores its entry in
// the file being left, which is saved once more before the switch.
TEST_F(DataFileCommandTest, AnEntryConfirmedWhileTheFileDialogIsOpenIsSavedInTheFileBeingLeft) {
    const std::string other = Other(L"other.tsv");
    listtest::WriteDataFile(other, {L"0\tx\ty"});
    {
        // The inner block ends the dialog and its thread before the files are checked.
        OpenRubyDialog dialog(main_.store(), L"開いた", L"ひらいた");
        // Captured by reference, which holds because the command calls it while the dialog object
        // is still alive.
        g_chooser.whileOpen = [&] { dialog.Confirm(); };
        g_chooser.answer = other;
        main_.Command(IDM_OPEN_DATA_FILE);
    }
    // The old store was clean when the command began, so the entry can have reached this file only
    // through the second save, after the file dialog.
    EXPECT_EQ(listtest::FileRows(main_.DataPath()), (Strings{L"0\t開いた\tひらいた", L"0\ta\t1", L"1\tb\t2"}));
    EXPECT_EQ(main_.Keys(), (Strings{L"x"}));
    EXPECT_EQ(IniDataFile(), other);

    const std::string fresh = Other(L"new.tsv");
    {
        // The same for the new command. The file being left is now other.tsv, which the first half
        // opened.
        OpenRubyDialog dialog(main_.store(), L"新しい", L"あたらしい");
        g_chooser.whileOpen = [&] { dialog.Confirm(); };
        g_chooser.answer = fresh;
        main_.Command(IDM_NEW_DATA_FILE);
    }
    EXPECT_EQ(listtest::FileRows(other), (Strings{L"0\t新しい\tあたらしい", L"0\tx\ty"}));
    EXPECT_EQ(main_.Keys(), (Strings{}));
    // The entry went to the old file, so the new store has nothing to write and its file is not
    // created.
    EXPECT_FALSE(Exists(fresh));
}

// When that save is refused, nothing switches: the store stays open with
// the entry. After an open that failed the store is untitled, so its save
// asks where to write; the user cancels.
TEST_F(DataFileCommandTest, WhenTheSaveAfterTheFileDialogIsRefusedNothingSwitches) {
    const std::string bad = Other(L"bad.tsv");
    std::ofstream(std::filesystem::path(ToWide(bad)), std::ios::binary) << "0\tno\theader\r\n";
    g_chooser.answer = bad;
    {
        shelltest::BoxWatcher watcher(L"Yomix");
        main_.Command(IDM_OPEN_DATA_FILE);
        ASSERT_TRUE(watcher.Finish().seen) << "no warning about the bad file";
    }
    // The precondition for the rest: without a file name the next save has to ask where to write.
    ASSERT_STREQ(main_.store()->FileName(), "");

    const std::string other = Other(L"other.tsv");
    listtest::WriteDataFile(other, {L"0\tx\ty"});
    shelltest::SeenBox seen;
    {
        OpenRubyDialog dialog(main_.store(), L"残る", L"のこる");
        g_chooser.whileOpen = [&] { dialog.Confirm(); };
        g_chooser.answer = other;
        // The store is empty and unchanged when the command starts, so the box it answers can come
        // only from the entry confirmed during the file dialog.
        shelltest::BoxWatcher watcher(L"Yomix", IDCANCEL);
        main_.Command(IDM_OPEN_DATA_FILE);
        seen = watcher.Finish();
    }
    EXPECT_TRUE(seen.seen) << "no question about the unsaved entry";
    // The entry exists nowhere but in this store; switching to other.tsv would have lost it.
    EXPECT_EQ(main_.Keys(), (Strings{L"残る"}));
    EXPECT_STREQ(main_.store()->FileName(), "");
    EXPECT_TRUE(main_.store()->dirty);
    EXPECT_EQ(IniDataFile(), main_.DataPath());
}

// The real common dialog, typed into as a user would. The dialog fills in
// the initial name itself once it has shown, so the name is typed again
// until it stays.
std::function<void(HWND)> TypeFileName(const std::wstring& name) {
    // The name is copied into the function, which outlives the call that made it.
    return [name](HWND dialog) {
        int field = GetDlgItem(dialog, 0x47C) ? 0x47C : 0x480;  // the file-name combo box, or a plain edit
        for (int attempt = 0; attempt < 20; ++attempt) {
            listtest::Type(dialog, field, name);
            // The pause gives the dialog time to overwrite the field. The check after it then
            // tells whether the typed name survived; 20 rounds make about four seconds at most.
            Sleep(200);
            if (GetWindowTextWide(GetDlgItem(dialog, field)) == name) break;
        }
        listtest::PostCommand(dialog, IDOK);
    };
}

TEST_F(DataFileCommandTest, RealOpenDialogTakesAShiftJisNameAndRefusesOneWithout) {
    // Puts the program's own chooser in place of the scripted one for this test; TearDown restores
    // the seams.
    g_dataFileCommandSeams.chooseFile = ChooseDataFile;
    const std::string japanese = Other(L"データ.tsv");
    listtest::WriteDataFile(japanese, {L"0\t表\tひょう"});
    {
        // Created before the command, because the command does not return until the dialog has
        // been answered.
        listtest::DialogDriver driver(L"既存データファイルを開く", TypeFileName(ToWide(japanese)));
        main_.Command(IDM_OPEN_DATA_FILE);
        ASSERT_TRUE(driver.Finish()) << "no dialog with that title";
    }
    EXPECT_EQ(main_.Keys(), (Strings{L"表"}));
    EXPECT_EQ(IniDataFile(), japanese);

    // café has no Shift-JIS form: refused, and nothing changes.
    const std::wstring accented = ToWide(main_.folder().Dir()) + L"caf\u00E9.tsv";
    // The file really exists, so the refusal is about its name and not about a missing file.
    std::ofstream(std::filesystem::path(accented), std::ios::binary).put('\n');
    shelltest::SeenBox refusal;
    {
        listtest::DialogDriver driver(L"既存データファイルを開く", [&](HWND dialog) {
            // The refusal box appears after the name is confirmed, so the same callback answers it
            // next, while the command is still waiting.
            TypeFileName(accented)(dialog);
            refusal = listtest::AnswerNextBox(IDOK);
        });
        main_.Command(IDM_OPEN_DATA_FILE);
        ASSERT_TRUE(driver.Finish());
    }
    ASSERT_TRUE(refusal.seen) << "no refusal";
    ASSERT_FALSE(refusal.texts.empty());
    // The message has to show the name with its accent intact, which a detour through Shift-JIS
    // would have lost.
    EXPECT_NE(refusal.texts.back().find(accented), std::wstring::npos);
    EXPECT_EQ(main_.Keys(), (Strings{L"表"}));
    EXPECT_EQ(std::string(main_.store()->FileName()), japanese);
    EXPECT_EQ(IniDataFile(), japanese);
}

}  // namespace
