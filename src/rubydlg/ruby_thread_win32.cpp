#include "rubydlg/ruby_thread_win32.h"

#include <cstdlib>
#include <cstring>

#include "base/app_state_win32.h"
#include "dict/entry_store.h"
#include "res/ruby_dialog_ids.h"
#include "rubydlg/ruby_dialog_win32.h"

namespace {

// A loop nested in the main window procedure can take the quit message that
// the main window posted while it was being destroyed; the outer loop must
// still see one.
void PassOnQuitAfterMainWindowEnded() {
    if (!IsWindow(g_app.mainWindow)) PostQuitMessage(0);
}

void RunMainThreadDialog(RubyJob& job) {
    if (!job.entry) return;
    RunRubyDialog(g_app.mainWindow, &job);
    PassOnQuitAfterMainWindowEnded();
}

}  // namespace

int RunRubyDialog(HWND owner, RubyJob* job) {
    std::strncpy(job->keyText, job->entry->key, RubyJobTextSize - 1);
    job->keyText[RubyJobTextSize - 1] = '\0';
    job->outputCapacity = RubyJobOutputStart;
    job->outputText = static_cast<char*>(std::calloc(RubyJobOutputStart, 1));

    void* previous = TlsGetValue(g_app.tlsSlot);
    TlsSetValue(g_app.tlsSlot, job);
    HWND dialog = job->outputText ? CreateDialogParamW(g_app.instance, MAKEINTRESOURCEW(IDD_RUBY_INPUT), owner,
                                                       RubyDialogProc, 0)
                                  : nullptr;
    MSG msg{};
    if (dialog) {
        ShowWindow(dialog, SW_SHOW);
        HACCEL accelerators = LoadAcceleratorsW(g_app.instance, MAKEINTRESOURCEW(IDA_RUBY_INPUT));
        BOOL got;
        while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0 && got != -1) {
            if (accelerators && TranslateAcceleratorW(dialog, accelerators, &msg)) continue;
            if (IsDialogMessageW(dialog, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (got == -1) msg.wParam = 0;
    } else {
        // Without a window nothing would ever end the loop: the request ends
        // here as a cancel: the entry the dialog would have stored or freed
        // is freed now.
        g_app.store->Discard(job->entry);
        job->entry = nullptr;
        std::free(job->outputText);
        job->outputText = nullptr;
        msg.wParam = 0;
    }
    TlsSetValue(g_app.tlsSlot, previous);

    if (!job->targetWindow) {
        std::free(job->outputText);
        job->outputText = nullptr;
    }
    return static_cast<int>(msg.wParam);
}

RubyJob* CurrentRubyJob() { return static_cast<RubyJob*>(TlsGetValue(g_app.tlsSlot)); }

void RunAddEntryCommand() {
    RubyJob job;
    job.entry = g_app.store->NewEntry(g_settings.defaultFlags, "", "");
    job.newEntry = 1;
    RunMainThreadDialog(job);
}

void RunChangeEntryCommand(Entry* rowEntry) {
    if (!rowEntry) return;
    RubyJob job;
    job.entry = g_app.store->CopyEntry(rowEntry);
    job.newEntry = 0;
    RunMainThreadDialog(job);
}
