/*
 * Couples an injected key with a clipboard sign of its effect: a changed sequence number for a
 * capture, a read offer for a paste. InjectKey polls the sign while it waits. Without events no
 * sign is passed, and InjectKey adds its fixed sleeps.
 */
#include "convert/editor_exchange_win32.h"

#include "convert/clipboard_win32.h"
#include "convert/paste_offer_win32.h"

namespace {

bool ClipboardClosed() { return GetOpenClipboardWindow() == nullptr; }

// Waits, answering what is sent meanwhile, until done holds; false at the end of the time.
template <typename Done>
bool WaitFor(Done done, DWORD start, int timeoutMs) {
    while (!done()) {
        DWORD left = TimeLeft(start, timeoutMs);
        if (left == 0) return false;
        PauseAnsweringSent(left < 2 ? left : 2);
    }
    return true;
}

}  // namespace

KeyOutcome CaptureSelection(HWND target, KeyCombo key, const EditorWait& wait) {
    if (!wait.events) return InjectKey(target, key, wait);
    // Taken before the key is posted: read later, it could already count the editor's change,
    // which would then go unnoticed.
    const DWORD before = GetClipboardSequenceNumber();
    return InjectKey(target, key, wait, [before] { return GetClipboardSequenceNumber() != before && ClipboardClosed(); });
}

KeyOutcome PasteIntoEditor(HWND target, KeyCombo key, const std::wstring& text, const EditorWait& wait, bool settle) {
    if (!wait.events) {
        {
            // The block closes the clipboard before the key is sent, so that the editor can open
            // it.
            ClipboardOpen clipboard;
            if (!clipboard.ok || !PutClipboardWide(text)) return KeyOutcome::NotPosted;
        }
        if (settle) Sleep(wait.fixedMs > 0 ? static_cast<DWORD>(wait.fixedMs) : 0);
        return InjectKey(target, key, wait);
    }
    PasteOffer offer(text);
    if (!offer.Place(static_cast<DWORD>(wait.timeoutMs))) return KeyOutcome::NotPosted;
    // Started before the key, so both waits share one limit: if InjectKey uses 1500 of 2000 ms,
    // closing gets 500.
    const DWORD start = GetTickCount();
    KeyOutcome outcome = InjectKey(target, key, wait, [&offer] { return offer.ReadAndClosed(); });
    // An editor that keeps the clipboard open after reading gets the rest of the time.
    if (outcome == KeyOutcome::Handled && offer.Rendered() &&
        !WaitFor([&offer] { return offer.ReadAndClosed(); }, start, wait.timeoutMs))
        outcome = KeyOutcome::TimedOut;
    return outcome;
}
