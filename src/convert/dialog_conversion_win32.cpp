#include "convert/dialog_conversion_win32.h"

#include <process.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "base/app_state_win32.h"
#include "base/open_dialogs_win32.h"
#include "convert/conversion_win32.h"
#include "convert/editor_session_win32.h"
#include "dict/entry_store.h"
#include "rubydlg/ruby_thread_win32.h"
#include "text/wintext_win32.h"

namespace {

// The dialog's record and what the conversion keeps beside it for the end.
struct DialogConversion {
    RubyJob job;
    bool capturedByCut = false;  // a cancel gives the cut text back
    std::wstring tail;           // the selection after the key, pasted back after the output
};

// After the dialog: OK pastes its output followed by the rest of the
// selection, and a cut selection that is not replaced (a cancel, a paste
// given up) goes back. Either way the editor's listing ends here.
void DeliverResult(const DialogConversion& conversion, int result) {
    const RubyJob& job = conversion.job;
    const bool paste = result != 0 && job.outputText;
    if (!paste && !conversion.capturedByCut) {
        ClearOwnerEntry(job.ownerWindow);
        return;
    }
    ConversionEnd end = ConversionEnd::Ended;
    RunEditorSession(job.targetWindow, job.ownerWindow, SessionLock::Wait, [&](EditorSession& session) {
        if (conversion.capturedByCut) session.SelectionIsCut(job.undoKey);
        if (!paste) return;
        switch (session.SaveUserClipboard()) {
        case SaveEnd::Saved:
            break;
        case SaveEnd::Busy:
            end = ConversionEnd::GivenUp;
            return;
        case SaveEnd::Incomplete:
            end = ConversionEnd::ClipboardNotSaved;
            return;
        }
        // The editor has just come back to the front.
        session.PauseForFixedWait();
        if (session.Paste(ToWide(job.outputText) + conversion.tail, job.pasteKey) == StepEnd::GivenUp)
            end = ConversionEnd::GivenUp;
    });
    if (ConversionNotice(end) && g_app.mainWindow)
        PostMessageW(g_app.mainWindow, MsgConversionNotice, static_cast<WPARAM>(end), 0);
}

unsigned __stdcall DialogThread(void* parameter) {
    std::unique_ptr<DialogConversion> conversion(static_cast<DialogConversion*>(parameter));
    const int result = RunRubyDialog(conversion->job.ownerWindow, &conversion->job);
    DeliverResult(*conversion, result);
    std::free(conversion->job.outputText);
    return 0;
}

}  // namespace

bool StartConversionDialog(Entry* found, const CapturedSelection& selection, const NotationContext& context,
                           bool capturedByCut, HWND target, HWND owner) {
    EntryStore& store = *g_app.store;
    Entry* entry = nullptr;
    if (found) {
        StoreLockGuard lock(g_app.store);
        entry = store.CopyEntry(found);
    } else {
        entry = store.NewEntry(g_settings.defaultFlags, selection.key.c_str(), "");
    }
    if (!entry) return false;
    auto* conversion = new (std::nothrow) DialogConversion;
    if (!conversion) {
        store.Discard(entry);
        return false;
    }
    RubyJob& job = conversion->job;
    job.entry = entry;
    job.newEntry = found ? 0 : 1;
    job.targetWindow = target;
    job.ownerWindow = owner;
    job.pasteKey = g_app.shared->pasteKey;
    job.undoKey = g_app.shared->undoKey;
    job.context = context;
    conversion->capturedByCut = capturedByCut;
    conversion->tail = selection.tail;
    uintptr_t thread = _beginthreadex(nullptr, 0, DialogThread, conversion, 0, nullptr);
    if (thread == 0) {
        store.Discard(entry);
        delete conversion;
        return false;
    }
    CloseHandle(reinterpret_cast<HANDLE>(thread));
    return true;
}
