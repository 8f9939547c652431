// The INI file while another program holds it open as an editor does:
// reading and writing shared, deleting not. The settings are still read;
// a write waits a little for the editor to let go, and then says why it
// failed instead of losing the values without a word.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "../core/temp_folder.h"
#include "base/filesys.h"
#include "base/ini_file.h"
#include "base/ini_write_win32.h"
#include "base/settings.h"
#include "hook/shared_block.h"
#include "list_test_support.h"
#include "shell_test_support.h"
#include "text/wintext_win32.h"

namespace {

// Holds a file open the way an editor does, until Release or the end.
class EditorHold {
public:
    // A failed open leaves INVALID_HANDLE_VALUE, so each test asserts Held() before it relies on
    // the file being blocked.
    explicit EditorHold(const std::string& path)
        : handle_(CreateFileW(ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~EditorHold() { Release(); }
    // A copy would close the same handle a second time.
    EditorHold(const EditorHold&) = delete;
    EditorHold& operator=(const EditorHold&) = delete;
    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Can be called more than once: the handle is reset after closing, so the destructor does
    // nothing after an early release.
    void Release() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

class HeldIniTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Ok());
        ini_ = folder_.File("Yomix.ini");
        // The height is left out and the width differs from the 320 saved later, so reading back
        // 320 and 240 proves a write took place. The quotes keep the leading space of the title.
        WriteBytes(ini_, "[Application]\r\nMaxStringLen=77\r\nTitle=\" - x\"\r\nRubyDlgWidth=300\r\n");
        before_ = ReadBytes(ini_);
    }
    Settings DialogSize(int width, int height) const {
        Settings s;
        s.rubyDlgWidth = width;
        s.rubyDlgHeight = height;
        return s;
    }
    // The folder holds the INI file and nothing else: no temporary file was left.
    bool OnlyTheIniFile() const { return folder_.Entries() == std::vector<std::string>{"Yomix.ini"}; }

    // An EditorHold is a local of the test body, so its handle is closed before this folder is
    // destroyed, even when an ASSERT returns early.
    TempFolder folder_;
    std::string ini_;
    std::string before_;
};

TEST_F(HeldIniTest, SettingsAreReadWhileAnEditorHoldsTheFile) {
    EditorHold editor(ini_);
    ASSERT_TRUE(editor.Held());
    EXPECT_TRUE(SysFileHeldOpen(ini_));
    Settings settings;
    // LoadSettings fills two targets: the lengths and sizes go to settings, the title to this
    // block.
    SharedBlock block{};
    LoadSettings(ini_, folder_.Dir(), settings, block);
    EXPECT_EQ(settings.maxStringLen, 77u);
    EXPECT_EQ(settings.rubyDlgWidth, 300);
    EXPECT_STREQ(block.title, " - x");
    editor.Release();
    EXPECT_FALSE(SysFileHeldOpen(ini_));
}

TEST_F(HeldIniTest, AWriteWaitsForTheEditorToLetGo) {
    EditorHold editor(ini_);
    ASSERT_TRUE(editor.Held());
    // The save below starts while the file is still held and can only succeed if it keeps trying
    // for longer than these 400 ms.
    std::thread letGo([&] {
        Sleep(400);
        editor.Release();
    });
    // EXPECT rather than ASSERT: returning before join() would destroy a running thread object and
    // end the process.
    EXPECT_TRUE(SaveDialogSize(ini_, DialogSize(320, 240)));
    letGo.join();
    EXPECT_EQ(IniGetInt(ini_, "Application", "RubyDlgWidth", 0), 320);
    EXPECT_EQ(IniGetInt(ini_, "Application", "RubyDlgHeight", 0), 240);
    // A key that the save does not concern must survive it.
    EXPECT_EQ(IniGetInt(ini_, "Application", "MaxStringLen", 0), 77);
    EXPECT_TRUE(OnlyTheIniFile());
}

TEST_F(HeldIniTest, AWriteThatCannotWaitLongerFailsAndLeavesTheFileAsItWas) {
    EditorHold editor(ini_);
    ASSERT_TRUE(editor.Held());
    // Nothing releases the file during these two calls, so each has to give up by itself.
    EXPECT_FALSE(SaveDialogSize(ini_, DialogSize(320, 240)));
    EXPECT_FALSE(SaveDataFileName(ini_, "C:\\x.tsv"));
    editor.Release();
    EXPECT_EQ(ReadBytes(ini_), before_);
    EXPECT_TRUE(OnlyTheIniFile());
}

TEST_F(HeldIniTest, TheProgramSaysWhyAndTriesAgainWhenAsked) {
    // Run again after each retry, so it must give the same result however often it is called.
    auto write = [&] { return SaveDialogSize(ini_, DialogSize(320, 240)); };
    EditorHold editor(ini_);
    ASSERT_TRUE(editor.Held());
    shelltest::SeenBox seen;
    {
        // The watcher has to exist before the call, which blocks in its message box. The braces
        // end it before the second half, where another thread gives a different answer to a box
        // with the same caption.
        shelltest::BoxWatcher watcher(L"Yomix", IDCANCEL);
        EXPECT_FALSE(WriteIniOrAsk(nullptr, ini_, write));
        seen = watcher.Finish();
    }
    ASSERT_TRUE(seen.seen) << "no message";
    std::wstring all;
    for (const std::wstring& t : seen.texts) all += t;
    EXPECT_NE(all.find(L"\"" + ToWide(ini_) + L"\"に設定を保存できませんでした。"), std::wstring::npos);
    EXPECT_NE(all.find(L"ほかのプログラムがこのファイルを開いています。"), std::wstring::npos);
    EXPECT_EQ(ReadBytes(ini_), before_);

    // The user closes the file in the editor, then presses 再試行.
    std::atomic<bool> answered{false};
    // The order matters: the box on screen shows that the first write has failed, and only then is
    // the file released and retry pressed. The wait for the box ends after about 20 seconds (400
    // times 50 ms).
    std::thread user([&] {
        for (int i = 0; i < 400 && !listtest::FindOwnDialog(L"Yomix"); ++i) Sleep(50);
        editor.Release();
        listtest::AnswerNextBox(IDRETRY);
        answered = true;
    });
    EXPECT_TRUE(WriteIniOrAsk(nullptr, ini_, write));
    user.join();
    EXPECT_TRUE(answered.load());
    EXPECT_EQ(IniGetInt(ini_, "Application", "RubyDlgWidth", 0), 320);
    EXPECT_TRUE(OnlyTheIniFile());
}

// Any other failure gives the system's reason after the program's message.
TEST_F(HeldIniTest, AnotherFailureGivesTheSystemsReason) {
    // The folder "gone" is never created, so the write fails although no program holds the file.
    const std::string nowhere = folder_.File("gone") + "\\Yomix.ini";
    shelltest::SeenBox seen;
    {
        shelltest::BoxWatcher watcher(L"Yomix", IDCANCEL);
        EXPECT_FALSE(WriteIniOrAsk(nullptr, nowhere, [&] { return SaveDataFileName(nowhere, "C:\\x.tsv"); }));
        seen = watcher.Finish();
    }
    ASSERT_TRUE(seen.seen) << "no message";
    std::wstring all;
    for (const std::wstring& t : seen.texts) all += t;
    const std::wstring first = L"\"" + ToWide(nowhere) + L"\"に設定を保存できませんでした。";
    const size_t at = all.find(first);
    // Must stop the test here: npos plus the length would wrap around and cut the text at a wrong
    // place.
    ASSERT_NE(at, std::wstring::npos) << ToSjis(all);
    std::wstring reason = all.substr(at + first.size());
    EXPECT_EQ(reason.substr(0, 1), L"\n");
    // The system's wording varies with its language, so only its presence is checked: the line
    // break and at least two more characters.
    EXPECT_GT(reason.size(), 2u) << "no reason after the message";
    EXPECT_EQ(reason.find(L"ほかのプログラム"), std::wstring::npos);
}

}  // namespace
