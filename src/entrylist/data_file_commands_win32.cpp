#include "entrylist/data_file_commands_win32.h"

#include <commctrl.h>

#include <cstring>
#include <string>

#include "base/app_state_win32.h"
#include "base/ini_write_win32.h"
#include "base/open_dialogs_win32.h"
#include "base/settings.h"
#include "entrylist/choose_data_file_win32.h"
#include "dict/entry_store.h"
#include "entrylist/entry_list_win32.h"
#include "base/wait_cursor_win32.h"
#include "text/wintext_win32.h"

DataFileCommandSeams g_dataFileCommandSeams{ChooseDataFile, nullptr};

namespace {

// Copies a path into a fixed buffer; one that does not fit is cut, which
// never happens for the paths the store and the dialog hand over.
template <size_t N>
void CopyPath(char (&to)[N], const char* from) {
    size_t n = strnlen(from, N - 1);
    std::memcpy(to, from, n);
    to[n] = '\0';
}

// Saves what is open, then lets the user pick the file. The dialog opens on
// the current data file's path and hands back a Shift-JIS path of fewer
// than StoreFileNameSize bytes; a name that has no such form is refused
// there, and the command then changes nothing.
bool SaveAndChoose(HWND mainWindow, bool save, const wchar_t* title, char (&path)[StoreFileNameSize]) {
    EntryStore* store = g_app.store;
    if (!store || !store->Save()) return false;
    CopyPath(path, store->FileName());
    std::string caption = ToSjis(title);
    return g_dataFileCommandSeams.chooseFile(save, mainWindow, path, sizeof path, caption.c_str());
}

// Closes every open ruby dialog as cancelled (each discards its working
// entry), then empties the list and the store in this order, so that no row
// outlives its entry. The conversion dialogs on their own threads went on
// while the file dialog was open: what one confirmed meanwhile belongs to the
// file being left, which is saved once more first. False, with that file
// still open, when this save is refused or fails.
bool LetGoOfTheOpenFile() {
    CancelAllDialogs();
    if (!g_app.store->Save()) return false;
    if (g_app.listView) SendMessageW(g_app.listView, LVM_DELETEALLITEMS, 0, 0);
    g_app.store->Clear();
    return true;
}

void RememberDataFile(HWND mainWindow, const char* path) {
    const char* ini = g_dataFileCommandSeams.iniPath ? g_dataFileCommandSeams.iniPath : IniPath();
    WriteIniOrAsk(mainWindow, ini, [ini, path] { return SaveDataFileName(ini, path); });
    CopyPath(g_settings.dataFile, path);
}

}  // namespace

void NewDataFile(HWND mainWindow) {
    char path[StoreFileNameSize];
    if (!SaveAndChoose(mainWindow, true, L"新規データファイルを作成", path)) return;
    WaitCursor wait(mainWindow);
    if (!LetGoOfTheOpenFile()) return;
    g_app.store->SetFileName(path);
    RememberDataFile(mainWindow, path);
    RefillList(true);
}

void OpenDataFile(HWND mainWindow) {
    char path[StoreFileNameSize];
    if (!SaveAndChoose(mainWindow, false, L"既存データファイルを開く", path)) return;
    WaitCursor wait(mainWindow);
    if (!LetGoOfTheOpenFile()) return;
    if (!g_app.store->Load(path)) return;
    RememberDataFile(mainWindow, path);
    RefillList(true);
}
