// Helpers of the list command tests: a stand-in for the main window that
// runs the program's own window procedure, with the menu bar, the entry list
// and a real store over data files in a temporary folder; readers of the
// list's rows and of a saved data file; and a driver that works a dialog of
// this process from a thread of its own while the test's thread runs the
// dialog's loop.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../core/temp_folder.h"
#include "convert_test_support.h"
#include "listview/list_sorter_win32.h"
#include "shell_test_support.h"

struct Entry;

namespace listtest {

// A visible dialog-class window of this process with exactly this caption.
HWND FindOwnDialog(const wchar_t* caption);

// Waits on a thread of its own for the dialog with the caption and runs the
// script on it there. The script may send to the dialog (its thread keeps
// pumping messages while the test waits in the dialog's loop) but should
// post what closes it.
class DialogDriver {
public:
    DialogDriver(std::wstring caption, std::function<void(HWND)> script);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;
    // Stops watching; true when the script ran.
    bool Finish();

private:
    std::wstring caption_;
    std::function<void(HWND)> script_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ran_{false};
    std::thread thread_;
};

// What a user does in a dialog, from the driver's thread.
void Click(HWND dialog, int id);                        // a real button click (BM_CLICK)
void Type(HWND dialog, int id, const std::wstring& text);  // replaces an edit's or a combo's text
void PostCommand(HWND dialog, int id);                  // OK, キャンセル and the like
bool IsChecked(HWND dialog, int id);
// Waits until no dialog with the caption is left; false on time-out.
bool WaitUntilGone(const wchar_t* caption, DWORD timeoutMs = 10000);
// The window that has the focus in the window's thread.
HWND FocusOf(HWND window);
// Waits until the focus in the window's thread is on the control: a dialog
// moves it there only after its message box has returned. False on time-out.
bool FocusComesTo(HWND window, HWND control);
// Answers the next message box with the caption "Yomix" with the button and
// returns what it said; waits until the box has closed.
shelltest::SeenBox AnswerNextBox(int button);

// The rows of a data file after its header, each as "flags<TAB>key<TAB>ruby";
// paths are Shift-JIS, as the program names files.
std::vector<std::wstring> FileRows(const std::string& path);
void WriteDataFile(const std::string& path, std::initializer_list<const wchar_t*> rows);

// The main window as the shell makes it, but hidden, owned by the test, and
// leaving closing and destruction to the test (the real window would save
// and write the INI file beside the test program).
class MainWindowStandIn {
public:
    explicit MainWindowStandIn(unsigned maxDataSave = 100);
    ~MainWindowStandIn();
    MainWindowStandIn(const MainWindowStandIn&) = delete;
    MainWindowStandIn& operator=(const MainWindowStandIn&) = delete;

    HWND window() const { return window_; }
    HWND list() const { return list_; }
    EntryStore* store() const;
    const TempFolder& folder() const { return folder_; }
    std::string DataPath() const { return folder_.File("YomixData.tsv"); }
    std::string IniPath() const { return folder_.File("Yomix.ini"); }

    // Writes the rows to DataPath(), loads it and fills the list as start-up does.
    void Start(std::initializer_list<const wchar_t*> rows);
    void Command(int id);  // WM_COMMAND as a menu sends it

    int Rows() const;
    std::wstring Text(int row, int column) const;
    Entry* RowEntry(int row) const;
    std::vector<std::wstring> Keys() const;
    std::vector<std::wstring> StoreKeys() const;
    // Every row as the list shows it, in the form of a data-file row: the
    // flags made from the two check columns.
    std::vector<std::wstring> ShownRows() const;
    // Whether the usage column counts 1, 2, 3 ... down the rows.
    bool UsageCountsDown() const;
    void Select(std::initializer_list<int> rows);
    std::wstring Title() const;

private:
    converttest::AppStateScope scope_;
    TempFolder folder_;
    // A sorter of its own: the program's one may be attached to the real
    // main window of another test.
    ListViewSorter sorter_;
    HWND window_ = nullptr;
    HWND list_ = nullptr;
};

}  // namespace listtest
