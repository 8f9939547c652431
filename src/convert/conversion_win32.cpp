#include "convert/conversion_win32.h"

#include <new>
#include <string>

#include "base/app_state_win32.h"
#include "base/open_dialogs_win32.h"
#include "convert/clipboard_win32.h"
#include "convert/inject_win32.h"
#include "convert/selection_key.h"
#include "entrylist/entry_list_win32.h"
#include "notation/notation.h"
#include "rubydlg/ruby_thread_win32.h"

namespace {

// Pastes the dialog's output into the editor and puts the clipboard back.
void PasteOutput(const RubyJob& job) {
    const int wait = g_settings.keyDownWait;
    ClipboardExchange exchange;
    ClipboardOpen clipboard;
    if (!clipboard.ok) return;
    SavedClipboard saved;
    SaveClipboard(saved);
    if (job.outputText && PutClipboardText(job.outputText)) {
        clipboard.Close();
        Sleep(wait > 0 ? static_cast<DWORD>(wait) : 0);
        InjectKey(job.targetWindow, job.pasteKey, wait);
        clipboard.Reopen();
    }
    if (clipboard.ok) RestoreClipboard(saved);
}

// The end of a request that went through the dialog, on the dialog's thread.
void DeliverDialogResult(const RubyJob& job, int result) {
    if (result != 0)
        PasteOutput(job);
    else if (g_settings.getKeyString == 1)
        InjectKey(job.targetWindow, job.undoKey, g_settings.keyDownWait);  // give back the cut text
}

// Hands the request to a ruby dialog thread; false when no thread runs it.
bool OpenRubyDialog(Entry* found, const std::string& key, HWND target, HWND owner) {
    EntryStore& store = *g_app.store;
    Entry* entry = found ? store.CopyEntry(found) : store.NewEntry(g_settings.defaultFlags, key.c_str(), "");
    if (!entry) return false;
    auto* job = new (std::nothrow) RubyJob;
    if (!job) {
        store.Discard(entry);
        return false;
    }
    job->entry = entry;
    job->newEntry = found ? 0 : 1;
    job->targetWindow = target;
    job->ownerWindow = owner;
    job->pasteKey = g_app.shared->pasteKey;
    job->undoKey = g_app.shared->undoKey;
    job->afterDialog = DeliverDialogResult;
    return StartRubyDialogThread(job);
}

// Puts the entry's ruby notation on the clipboard and pastes it.
void PasteImmediately(Entry* found, HWND target, ClipboardOpen& clipboard) {
    std::string notation;
    {
        // A dialog thread may be rewriting this entry's ruby right now.
        StoreLockGuard lock(g_app.store);
        notation = FormatNotationString(KindRuby, found->key, found->ruby);
    }
    if (!clipboard.ok || !PutClipboardText(notation)) return;
    clipboard.Close();
    InjectKey(target, g_app.shared->pasteKey, g_settings.keyDownWait);
    MoveEntryRowToTop(found);
    clipboard.Reopen();
}

// Everything between taking and releasing the clipboard mutex; true when a
// dialog thread took over the request.
bool ExchangeClipboard(HWND target, HWND owner, int keyNumber) {
    ClipboardExchange exchange;
    const SharedBlock& shared = *g_app.shared;
    const int wait = g_settings.keyDownWait;

    if (keyNumber == 3 && (shared.selWordKey.vk != 0 || shared.selWordKey.modifiers != 0))
        InjectKey(target, shared.selWordKey, wait);

    SavedClipboard saved;
    {
        ClipboardOpen clipboard;
        if (clipboard.ok) {
            SaveClipboard(saved);
            EmptyClipboard();
        }
    }

    KeyCombo capture = g_settings.getKeyString == 1 ? shared.cutKey : shared.copyKey;
    if (!InjectKey(target, capture, wait)) {
        // Nothing was captured; what the user had copied goes back rather
        // than being lost with the request.
        ClipboardOpen clipboard;
        if (clipboard.ok) RestoreClipboard(saved);
        return false;
    }

    ClipboardOpen clipboard;
    std::string text;
    bool haveText = clipboard.ok && ReadClipboardKeyText(g_settings.maxStringLen, text);
    std::string key(SelectionKey(text, g_settings.maxStringLen));
    Entry* found = haveText ? g_app.store->Find(key.c_str(), true) : nullptr;

    bool dialog = false;
    if (UseImmediateOutput(found != nullptr, found && (found->flags & FlagEveryTime) != 0, keyNumber,
                           g_settings.unuseEveryTime))
        PasteImmediately(found, target, clipboard);
    else
        dialog = OpenRubyDialog(found, key, target, owner);

    if (clipboard.ok) RestoreClipboard(saved);
    return dialog;
}

}  // namespace

void RunConversionRequest(HWND target, HWND owner, int keyNumber) {
    if (!target || !owner) return;
    // A request that arrives during another exchange is dropped: waiting here
    // would stall the main window while a dialog thread pastes.
    if (g_app.idle == 0) {
        ClearOwnerEntry(owner);
        return;
    }
    if (!ExchangeClipboard(target, owner, keyNumber)) ClearOwnerEntry(owner);
}
