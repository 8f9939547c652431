#include "app/store_callbacks_win32.h"

#include "base/app_state_win32.h"
#include "entrylist/choose_data_file_win32.h"
#include "entrylist/entry_list_win32.h"
#include "text/wintext_win32.h"

namespace {
// The store calls these without holding its lock, so a ruby dialog's thread
// may wait here for the main thread to take the title or show the box.
void SetTitle(void*, const char* title) { SetWindowTextSjis(g_app.mainWindow, title); }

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

// Saves run on the main thread, which owns the list: the rows are made anew
// for the entries a save took over from another program.
void ShowTakenOver(void*) { RefillList(false); }
}  // namespace

StoreCallbacks MainWindowStoreCallbacks() {
    StoreCallbacks callbacks;
    callbacks.setTitle = SetTitle;
    callbacks.showMessage = ShowMessage;
    callbacks.askYesNoCancel = AskYesNoCancel;
    callbacks.chooseDataFile = Choose;
    callbacks.entriesTakenOver = ShowTakenOver;
    return callbacks;
}
