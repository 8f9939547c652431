#include "convert/conversion_win32.h"

#include <new>
#include <string>

#include "base/app_state_win32.h"
#include "base/open_dialogs_win32.h"
#include "convert/clipboard_win32.h"
#include "convert/editor_exchange_win32.h"
#include "convert/inject_win32.h"
#include "convert/selection_key.h"
#include "convert/text_around_win32.h"
#include "entrylist/entry_list_win32.h"
#include "notation/notation.h"
#include "rubydlg/ruby_thread_win32.h"
#include "text/wintext_win32.h"

namespace {

// What a request learnt of the found entry, read under the store's lock: a
// dialog thread may be rewriting the entry meanwhile.
struct FoundEntry {
    Entry* entry = nullptr;
    bool asksEveryTime = false;
    std::string notation;
};

FoundEntry LookUp(const std::string& key, const NotationContext& context) {
    FoundEntry found;
    StoreLockGuard lock(g_app.store);
    found.entry = g_app.store->Find(key.c_str(), true);
    if (found.entry) {
        found.asksEveryTime = (found.entry->flags & FlagEveryTime) != 0;
        found.notation = FormatNotationString(KindRuby, found.entry->key, found.entry->ruby, context);
    }
    return found;
}

// How long to wait for the clipboard: with events, the editor or a
// clipboard viewer may hold it a little longer than a moment; the fixed mode
// keeps its short patience.
DWORD ClipboardPatience(const EditorWait& wait) {
    return wait.events ? static_cast<DWORD>(wait.timeoutMs) : kClipboardBriefMs;
}

// Pastes the dialog's output, followed by the rest of the selection, into
// the editor and puts the clipboard back.
void PasteOutput(const RubyJob& job) {
    const EditorWait wait = CurrentEditorWait();
    const DWORD patience = ClipboardPatience(wait);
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

// The end of a request that went through the dialog, on the dialog's thread.
void DeliverDialogResult(const RubyJob& job, int result) {
    if (result != 0)
        PasteOutput(job);
    else if (job.capturedByCut)
        InjectKey(job.targetWindow, job.undoKey, CurrentEditorWait());  // give back the cut text
}

// Hands the request to a ruby dialog thread; false when no thread runs it.
bool OpenRubyDialog(Entry* found, const CapturedSelection& selection, const NotationContext& context,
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
    job->capturedByCut = capturedByCut ? 1 : 0;
    job->tail = selection.tail;
    job->context = context;
    job->afterDialog = DeliverDialogResult;
    return StartRubyDialogThread(job);
}

// What the formatter knows of the key's surroundings: the text around the
// selection, read before the capture, and the rest of the selection after
// the key when the key was cut from it.
NotationContext SelectionContext(const TextAround& around, const CapturedSelection& selection) {
    std::u16string_view tail(reinterpret_cast<const char16_t*>(selection.tail.data()), selection.tail.size());
    return KeyContext(around, tail, g_settings.barWhenUnknown == 1 ? BarRule::Always : BarRule::Needed);
}

void RestoreSaved(SavedClipboard& saved, DWORD patience) {
    ClipboardOpen clipboard(patience);
    if (clipboard.ok) RestoreClipboard(saved);
}

struct Exchanged {
    bool dialog = false;  // a dialog thread took over the request
    ConversionEnd end = ConversionEnd::Ended;
};

// Everything between taking and releasing the clipboard mutex.
Exchanged ExchangeClipboard(HWND target, HWND owner, int keyNumber) {
    ClipboardExchange exchange;
    const SharedBlock& shared = *g_app.shared;
    const EditorWait wait = CurrentEditorWait();
    const DWORD patience = ClipboardPatience(wait);
    Exchanged result;

    if (keyNumber == 3 && (shared.selWordKey.vk != 0 || shared.selWordKey.modifiers != 0) &&
        InjectKey(target, shared.selWordKey, wait) == KeyOutcome::TimedOut)
        return result;

    const TextAround around = ReadTextAround(target, TextAroundBudget(wait.timeoutMs));
    if (FollowedByRuby(around)) {
        result.end = ConversionEnd::AlreadyAnnotated;
        return result;
    }

    SavedClipboard saved;
    {
        // The capture key overwrites the clipboard: without a copy of what
        // the user had there, nothing is sent to the editor.
        ClipboardOpen clipboard(patience);
        if (!clipboard.ok) return result;
        SaveClipboard(saved);
        EmptyClipboard();
    }

    const bool byCut = g_settings.getKeyString == 1;
    if (CaptureSelection(target, byCut ? shared.cutKey : shared.copyKey, wait) != KeyOutcome::Handled) {
        // Nothing was captured; what the user had copied goes back rather
        // than being lost with the request.
        RestoreSaved(saved, patience);
        return result;
    }

    ClipboardOpen clipboard(patience);
    CapturedSelection selection;
    bool haveText = clipboard.ok && ReadClipboardSelection(g_settings.maxStringLen, selection);
    if (haveText && !selection.exact) {
        if (clipboard.ok) RestoreClipboard(saved);
        result.end = ConversionEnd::NotShiftJis;
        return result;
    }
    const NotationContext context = SelectionContext(around, selection);
    FoundEntry found = haveText ? LookUp(selection.key, context) : FoundEntry{};

    if (UseImmediateOutput(found.entry != nullptr, found.asksEveryTime, keyNumber, g_settings.unuseEveryTime)) {
        clipboard.Close();
        std::wstring text = ToWide(found.notation) + selection.tail;
        if (PasteIntoEditor(target, shared.pasteKey, text, wait) == KeyOutcome::Handled)
            MoveEntryRowToTop(found.entry);
        clipboard.Reopen();
    } else {
        result.dialog = OpenRubyDialog(found.entry, selection, context, byCut, target, owner);
    }

    if (clipboard.ok) RestoreClipboard(saved);
    return result;
}

}  // namespace

ConversionEnd RunConversionRequest(HWND target, HWND owner, int keyNumber) {
    if (!target || !owner) return ConversionEnd::Ended;
    // A request that arrives during another exchange is dropped: waiting here
    // would stall the main window while a dialog thread pastes.
    if (g_app.idle == 0) {
        ClearOwnerEntry(owner);
        return ConversionEnd::Ended;
    }
    Exchanged exchanged = ExchangeClipboard(target, owner, keyNumber);
    if (!exchanged.dialog) ClearOwnerEntry(owner);
    return exchanged.end;
}
