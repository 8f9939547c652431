#include "app/store_callbacks_win32.h"

#include <mutex>
#include <string>

#include "app/background_save_win32.h"
#include "app/store_notices_win32.h"
#include "base/app_state_win32.h"
#include "entrylist/choose_data_file_win32.h"
#include "entrylist/entry_list_win32.h"
#include "text/wintext_win32.h"

namespace {

// The store calls these without holding its lock. From another thread (a
// ruby dialog's, the background saver's) the title and the list go to the
// main window's thread by a posted message, never a sent one: the main
// thread may be waiting for that other thread meanwhile (the save at exit
// waits for the saver's save to end).
bool OnMainThread() {
    return g_app.mainWindow && GetWindowThreadProcessId(g_app.mainWindow, nullptr) == GetCurrentThreadId();
}

std::mutex g_titleMutex;
std::string g_title;        // the latest title from another thread
bool g_titlePosted = false;

void SetTitle(void*, const char* title) {
    if (OnMainThread()) {
        SetWindowTextSjis(g_app.mainWindow, title);
        return;
    }
    std::lock_guard<std::mutex> hold(g_titleMutex);
    g_title = title;
    if (!g_titlePosted && g_app.mainWindow) g_titlePosted = PostMessageW(g_app.mainWindow, MsgStoreTitle, 0, 0) != 0;
}

void ShowMessage(void*, const char* text) {
    MessageBoxSjis(g_app.mainWindow, text, "Yomix", MB_OK | MB_ICONWARNING);
}

int AskYesNoCancel(void*, const char* text) {
    switch (MessageBoxSjis(g_app.mainWindow, text, "Yomix", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return AnswerYes;
    case IDNO: return AnswerNo;
    default: return AnswerCancel;
    }
}

bool Choose(void*, bool save, char* buffer, size_t size, const char* title) {
    return ChooseDataFile(save, g_app.mainWindow, buffer, size, title);
}

// The rows are made anew for the entries a save took over from another
// program; entries the save let go are freed once no row shows them.
void ShowTakenOverHere() {
    if (!g_app.store) return;
    uint64_t mark = g_app.store->RetiredSoFar();
    RefillList(false);
    g_app.store->FreeRetired(mark);
}

void ShowTakenOver(void*) {
    if (OnMainThread()) {
        ShowTakenOverHere();
    } else if (g_app.mainWindow) {
        PostMessageW(g_app.mainWindow, MsgStoreRowsChanged, 0, 0);
    }
}

NoticeRun g_noticeRun;

void Notice(void*, const StoreNotice& notice) { ShowNotice(StoreNoticeText(notice, g_settings.maxDataSave, g_noticeRun)); }

void Changed(void*) { NoteStoreChanged(); }

}  // namespace

StoreCallbacks MainWindowStoreCallbacks() {
    StoreCallbacks callbacks;
    callbacks.setTitle = SetTitle;
    callbacks.showMessage = ShowMessage;
    callbacks.askYesNoCancel = AskYesNoCancel;
    callbacks.chooseDataFile = Choose;
    callbacks.entriesTakenOver = ShowTakenOver;
    callbacks.notice = Notice;
    callbacks.changed = Changed;
    return callbacks;
}

bool HandleStoreMessage(UINT message) {
    switch (message) {
    case MsgStoreTitle: {
        std::string title;
        {
            std::lock_guard<std::mutex> hold(g_titleMutex);
            title.swap(g_title);
            g_titlePosted = false;
        }
        if (!title.empty()) SetWindowTextSjis(g_app.mainWindow, title);
        return true;
    }
    case MsgStoreRowsChanged: ShowTakenOverHere(); return true;
    case MsgShowNotice: HandleShowNotice(); return true;
    default: return false;
    }
}
