#include "convert/ruby_thread_win32.h"

#include <process.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "app/app_state_win32.h"
#include "convert/clipboard_win32.h"
#include "convert/editor_exchange_win32.h"
#include "convert/inject_win32.h"
#include "res/ruby_dialog_ids.h"
#include "rubydlg/ruby_dialog_win32.h"
#include "text/wintext_win32.h"

namespace {

// Sets the first slot equal to `from` to `to`; 1 when one was found. The
// exchange keeps two threads from taking the same slot.
int ReplaceFirst(uint32_t* table, HWND from, HWND to) {
    const LONG fromValue = static_cast<LONG>(HwndToShared(from));
    const LONG toValue = static_cast<LONG>(HwndToShared(to));
    for (uint32_t i = 0; i < SharedTableSize; ++i) {
        if (InterlockedCompareExchange(SharedSlot(table, i), toValue, fromValue) == fromValue) return 1;
    }
    return 0;
}

// Pastes the dialog's output, followed by the rest of the selection, into
// the editor and puts the clipboard back.
void PasteOutput(const RubyJob& job) {
    const EditorWait wait = CurrentEditorWait();
    const DWORD patience = wait.events ? static_cast<DWORD>(wait.timeoutMs) : kClipboardBriefMs;
    ClipboardExchange exchange;
    ClipboardOpen clipboard(patience);
    if (!clipboard.ok) return;
    SavedClipboard saved;
    SaveClipboard(saved);
    if (job.outputText) {
        clipboard.Close();
        PasteIntoEditor(job.targetWindow, job.pasteKey, ToWide(job.outputText) + job.tail, wait, true);
        clipboard.Reopen();
    }
    if (clipboard.ok) RestoreClipboard(saved);
}

unsigned __stdcall RubyDialogThread(void* parameter) {
    auto* job = static_cast<RubyJob*>(parameter);
    if (RunRubyDialog(job->ownerWindow, job) != 0)
        PasteOutput(*job);
    else if (job->capturedByCut)
        InjectKey(job->targetWindow, job->undoKey, CurrentEditorWait());  // give back the cut text
    std::free(job->outputText);
    delete job;
    return 0;
}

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

bool StartRubyDialogThread(RubyJob* job) {
    uintptr_t thread = _beginthreadex(nullptr, 0, RubyDialogThread, job, 0, nullptr);
    if (thread == 0) {
        g_app.store->Discard(job->entry);
        delete job;
        return false;
    }
    CloseHandle(reinterpret_cast<HANDLE>(thread));
    return true;
}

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
        // is freed now, and the editor is released for further requests.
        g_app.store->Discard(job->entry);
        job->entry = nullptr;
        std::free(job->outputText);
        job->outputText = nullptr;
        if (job->ownerWindow) ClearOwnerEntry(job->ownerWindow);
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

int RegisterDialog(HWND dialog) {
    for (uint32_t i = 0; i < SharedTableSize; ++i) {
        volatile LONG* slot = SharedSlot(g_app.shared->dialogs, i);
        LONG seen = *slot;
        // A slot is free when it holds no live window (0 counts as free).
        while (!IsWindow(HwndFromShared(static_cast<uint32_t>(seen)))) {
            LONG before = InterlockedCompareExchange(slot, static_cast<LONG>(HwndToShared(dialog)), seen);
            if (before == seen) return 1;
            seen = before;  // another thread changed the slot: look at it again
        }
    }
    return 0;
}

int UnregisterDialog(HWND dialog) { return dialog ? ReplaceFirst(g_app.shared->dialogs, dialog, nullptr) : 0; }

int ClearOwnerEntry(HWND owner) { return owner ? ReplaceFirst(g_app.shared->owners, owner, nullptr) : 0; }

void CancelAllDialogs() {
    for (uint32_t i = 0; i < SharedTableSize; ++i) {
        HWND dialog = HwndFromShared(static_cast<uint32_t>(*SharedSlot(g_app.shared->dialogs, i)));
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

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
