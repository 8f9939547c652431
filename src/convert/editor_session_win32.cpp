#include "convert/editor_session_win32.h"

#include "base/app_state_win32.h"
#include "base/open_dialogs_win32.h"

namespace {

// How long a session that gave up waits for the editor's late key, keeping
// the key state as injected and the user's keys held back meanwhile.
constexpr DWORD kLateLimitMs = 30000;
// The least time after the editor took a key in which its copy or paste may
// still come: an editor may hand either to another thread.
constexpr DWORD kMinGraceMs = 100;
// How often a copy or paste key goes again when another program held the
// clipboard while the editor took it, so that the editor could not open it.
constexpr int kMaxRetries = 2;
// How long the clipboard must have been free before a cut key.
constexpr DWORD kQuietBeforeCutMs = 20;

DWORD ProcessOf(HWND window) {
    DWORD process = 0;
    if (window) GetWindowThreadProcessId(window, &process);
    return process;
}

DWORD Since(DWORD tick) { return GetTickCount() - tick; }

// Nobody has the clipboard open. Opening and closing it changes nothing and
// tells no clipboard viewer.
bool ClipboardFree() {
    if (!OpenClipboard(nullptr)) return false;
    CloseClipboard();
    return true;
}

}  // namespace

struct EditorSession::Deadline {
    DWORD start;
    int ms;
    DWORD Left() const { return TimeLeft(start, ms); }
};

namespace {

// Waits, answering what is sent to this thread meanwhile (a program asking
// for the offered text), until done() holds; false once the deadline passed.
template <typename Deadline, typename Done>
bool WaitUntil(const Deadline& deadline, Done done) {
    for (;;) {
        if (done()) return true;
        DWORD left = deadline.Left();
        if (left == 0) return false;
        PauseAnsweringSent(1);
    }
}

}  // namespace

EditorSession::EditorSession(HWND target, HWND owner, const EditorWait& wait)
    : target_(target), owner_(owner), editorProcess_(ProcessOf(target)), wait_(wait) {
    const DWORD fixed = wait.fixedMs > 0 ? static_cast<DWORD>(wait.fixedMs) : 0;
    graceMs_ = fixed > kMinGraceMs ? fixed : kMinGraceMs;
    // The editor or a clipboard viewer may hold the clipboard a little longer
    // than a moment, in either mode.
    patienceMs_ = static_cast<DWORD>(wait.timeoutMs > 0 ? wait.timeoutMs : 0);
}

EditorSession::~EditorSession() = default;

StepEnd EditorSession::GiveUp(Late late) {
    givenUp_ = true;
    late_ = late;
    lateSince_ = GetTickCount();
    return StepEnd::GivenUp;
}

// With events: waits until the editor's thread has dealt with everything
// posted to it so far (the clipboard update of the offer among them) and,
// when asked, no program holds the clipboard, so that the key finds the
// editor free and the clipboard open to it. With fixed waits: KeyDownWait,
// and then the clipboard when asked. quietMs asks for the clipboard to have
// been free that long: a history tool may open it a moment after an update.
bool EditorSession::BeforeKey(const Deadline& deadline, bool clipboardFree, DWORD quietMs) {
    DWORD freeSince = 0;
    bool wasFree = false;
    auto clipboardQuiet = [&] {
        if (!clipboardFree) return true;
        // Looking costs nothing; opening it to be sure, only at the end, so
        // that a tool trying meanwhile is not turned away.
        if (GetOpenClipboardWindow() != nullptr) {
            wasFree = false;
            return false;
        }
        if (!wasFree) {
            wasFree = true;
            freeSince = GetTickCount();
        }
        return Since(freeSince) >= quietMs && ClipboardFree();
    };
    if (!wait_.events) {
        // A window that is gone costs no wait: the post will tell.
        if (!IsWindow(target_)) return true;
        PauseForFixedWait();
        return WaitUntil(deadline, clipboardQuiet);
    }
    KeyTakenMark idle = ArmKeyTakenMark(target_);
    int answers = 0;
    return WaitUntil(deadline, [&] {
        bool quiet = idle.armed ? KeyTakenMarkPassed(idle) : answers >= 2;
        if (!quiet && !idle.armed) {
            DWORD_PTR answer = 0;
            if (SendMessageTimeoutW(target_, WM_NULL, 0, 0, SMTO_NORMAL, 20, &answer)) ++answers;
            if (!IsWindow(target_)) return true;  // the post will tell
        }
        return clipboardQuiet() && quiet;
    });
}

void EditorSession::AfterKey() { PauseForFixedWait(); }

// The key state is put back the moment the editor has taken the key, and
// not before.
bool EditorSession::KeyTakenNow() {
    if (!key_.Pending()) return true;
    if (!key_.Taken(20)) return false;
    key_.Release();
    keyTakenAt_ = GetTickCount();
    return true;
}

bool EditorSession::ChangedByEditor(DWORD& sequence) const {
    DWORD now = GetClipboardSequenceNumber();
    if (now == sequence) return false;
    sequence = now;
    // An editor that opened the clipboard without a window leaves no owner.
    HWND owner = GetClipboardOwner();
    return !owner || ProcessOf(owner) == editorProcess_;
}

bool EditorSession::HeldByAnother() const {
    DWORD process = ProcessOf(GetOpenClipboardWindow());
    return process != 0 && process != editorProcess_ && process != GetCurrentProcessId();
}

StepEnd EditorSession::PressKey(KeyCombo key) {
    Deadline deadline{GetTickCount(), wait_.timeoutMs};
    if (!BeforeKey(deadline, false)) return GiveUp(Late::None);
    if (!key_.Post(target_, key)) return StepEnd::NotPosted;
    AfterKey();
    if (!WaitUntil(deadline, [&] { return KeyTakenNow(); })) return GiveUp(Late::Key);
    return StepEnd::Done;
}

SaveEnd EditorSession::SaveUserClipboard() {
    ClipboardOpen clipboard(patienceMs_);
    if (!clipboard.ok) return SaveEnd::Busy;
    if (!SaveClipboard(saved_)) return SaveEnd::Incomplete;
    haveSaved_ = true;
    savedSequence_ = GetClipboardSequenceNumber();
    return SaveEnd::Saved;
}

StepEnd EditorSession::Capture(KeyCombo key, bool byCut, KeyCombo undoKey) {
    Deadline deadline{GetTickCount(), wait_.timeoutMs};
    for (int attempt = 0;; ++attempt) {
        // The clipboard is left as it is before the key: the editor's copy
        // shows as a change, and the user's history gets no empty entry. A
        // cut that finds the clipboard taken may lose the text, and cannot go
        // again: before it the clipboard must have been free a while.
        if (!BeforeKey(deadline, true, byCut ? kQuietBeforeCutMs : 0)) return GiveUp(Late::None);
        DWORD sequence = GetClipboardSequenceNumber();
        lateSequence_ = sequence;
        if (!key_.Post(target_, key)) return StepEnd::NotPosted;
        AfterKey();
        bool copied = false, heldByAnother = false;
        bool answered = WaitUntil(deadline, [&] {
            if (!copied) copied = ChangedByEditor(sequence);
            heldByAnother = heldByAnother || HeldByAnother();
            if (!KeyTakenNow()) return false;
            if (copied || !wait_.events) return true;
            return Since(keyTakenAt_) >= graceMs_;
        });
        if (!copied && !wait_.events) copied = ChangedByEditor(sequence);
        if (copied) {
            if (byCut) SelectionIsCut(undoKey);
            return StepEnd::Done;  // a key not taken yet is released when it is
        }
        if (!answered) {
            lateCut_ = byCut;
            undoKey_ = undoKey;
            return GiveUp(Late::Copy);
        }
        // The editor could not open the clipboard for its copy; a copy may
        // simply go again, a cut may have taken the text already.
        if (!heldByAnother || byCut || attempt >= kMaxRetries) return StepEnd::NoCopy;
    }
}

bool EditorSession::ReadSelection(size_t maxBytes, CapturedSelection& out) {
    ClipboardOpen clipboard(patienceMs_);
    return clipboard.ok && ReadClipboardSelection(maxBytes, out);
}

StepEnd EditorSession::Paste(const std::wstring& text, KeyCombo key) {
    Deadline deadline{GetTickCount(), wait_.timeoutMs};
    offer_ = std::make_unique<PasteOffer>(text, editorProcess_);
    if (!offer_->Place(patienceMs_, wait_.events)) return StepEnd::NotPosted;
    for (int attempt = 0;; ++attempt) {
        if (!BeforeKey(deadline, true)) {
            offer_->Withdraw();
            return GiveUp(Late::None);
        }
        offer_->ServeEditor();
        offer_->ForgetOthers();
        if (!key_.Post(target_, key)) {
            offer_->Withdraw();
            return StepEnd::NotPosted;
        }
        AfterKey();
        bool heldByAnother = false, retry = false;
        bool answered = WaitUntil(deadline, [&] {
            bool taken = KeyTakenNow();
            if (!wait_.events) return taken;
            if (offer_->ReadByEditor()) return taken;
            heldByAnother = heldByAnother || HeldByAnother() || offer_->AskedByOthers();
            retry = taken && heldByAnother && attempt < kMaxRetries && Since(keyTakenAt_) >= graceMs_;
            return retry;
        });
        if (!wait_.events ? answered : offer_->ReadByEditor()) {
            cutPending_ = false;
            return StepEnd::Done;  // a key not taken yet is released when it is
        }
        if (!answered) break;
        // Another program had the clipboard open when the editor took the
        // key: the editor read nothing, so the key may go again.
        WaitUntil(deadline, [] { return ClipboardFree(); });
    }
    // A late paste finds nothing of the user's on the clipboard, nor the
    // conversion's text: the offer answers no one any more.
    offer_->Withdraw();
    if (!wait_.events) offer_->Place(patienceMs_, true);
    return GiveUp(Late::Paste);
}

void EditorSession::PauseForFixedWait() {
    if (!wait_.events) SleepAnsweringSent(wait_.fixedMs > 0 ? static_cast<DWORD>(wait_.fixedMs) : 0);
}

void EditorSession::SelectionIsCut(KeyCombo undoKey) {
    cutPending_ = true;
    undoKey_ = undoKey;
}

void EditorSession::WaitForPendingKey(DWORD since) {
    Deadline limit{since, static_cast<int>(kLateLimitMs)};
    if (!WaitUntil(limit, [&] { return KeyTakenNow(); })) key_.Release();  // it may still come, bare
}

// After a give-up: the key the editor has not taken yet keeps its state
// until it does. A late copy is answered by putting the user's clipboard
// back over it (and a late cut by the undo key); a late paste reads the
// withdrawn offer and pastes nothing. Either may come a little after the
// key was taken, as in the steps.
void EditorSession::WatchLate() {
    Deadline limit{lateSince_, static_cast<int>(kLateLimitMs)};
    DWORD sequence = lateSequence_;
    bool lateCopy = false, otherCopy = false;
    WaitUntil(limit, [&] {
        if (late_ == Late::Copy && !lateCopy && !otherCopy && GetClipboardSequenceNumber() != sequence) {
            if (ChangedByEditor(sequence))
                lateCopy = true;
            else
                otherCopy = true;  // the user copied elsewhere meanwhile: that stays
        }
        if (!KeyTakenNow()) return false;
        if (lateCopy || otherCopy || (late_ == Late::Paste && offer_ && offer_->AskedLate())) return true;
        return late_ == Late::Key || late_ == Late::None || Since(keyTakenAt_) >= graceMs_;
    });
    if (key_.Pending()) key_.Release();  // at the limit: it may still come, bare
    if (late_ == Late::Copy) {
        restore_ = lateCopy ? Restore::Yes : Restore::No;
        if (lateCopy && lateCut_) cutPending_ = true;
    } else if (late_ == Late::Paste) {
        // What the user copied elsewhere meanwhile stays.
        restore_ = offer_ && offer_->OnClipboard() ? Restore::Yes : Restore::No;
    }
}

void EditorSession::Finish() {
    if (givenUp_)
        WatchLate();
    else if (key_.Pending())
        WaitForPendingKey(GetTickCount());
    const bool restore = haveSaved_ && (restore_ == Restore::Yes || (restore_ == Restore::IfChanged &&
                                                                       GetClipboardSequenceNumber() != savedSequence_));
    if (cutPending_ && !handedOver_) {
        // The text the cut took goes back, as after a cancelled dialog.
        cutPending_ = false;
        if (PressKey(undoKey_) == StepEnd::GivenUp) WaitForPendingKey(lateSince_);
    }
    if (restore) {
        ClipboardOpen clipboard(patienceMs_);
        if (clipboard.ok) RestoreClipboard(saved_);
    }
    offer_.reset();
    if (!handedOver_) ClearOwnerEntry(owner_);
}

namespace {

struct SessionRun {
    HWND target;
    HWND owner;
    SessionLock lock;
    const std::function<void(EditorSession&)>* steps;
    HANDLE released;  // set once the caller may go on; the record is gone after that
    bool ran;
};

void RunSession(SessionRun& run) {
    HANDLE released = run.released;
    DWORD got = WaitForSingleObject(g_app.clipboardMutex, run.lock == SessionLock::Wait ? INFINITE : 0);
    if (got != WAIT_OBJECT_0 && got != WAIT_ABANDONED) {
        if (released) SetEvent(released);
        return;
    }
    InterlockedExchange(&g_app.idle, 0);
    run.ran = true;
    {
        EditorSession session(run.target, run.owner, CurrentEditorWait());
        (*run.steps)(session);
        if (session.GivenUp() && released) {
            SetEvent(released);
            released = nullptr;
        }
        session.Finish();
    }
    InterlockedExchange(&g_app.idle, 1);
    ReleaseMutex(g_app.clipboardMutex);
    if (released) SetEvent(released);
}

DWORD WINAPI SessionThread(void* parameter) {
    RunSession(*static_cast<SessionRun*>(parameter));
    return 0;
}

void WaitAnsweringSent(HANDLE event) {
    MSG msg;
    for (;;) {
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        if (MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0) return;
    }
}

}  // namespace

bool RunEditorSession(HWND target, HWND owner, SessionLock lock, const std::function<void(EditorSession&)>& steps) {
    SessionRun run{target, owner, lock, &steps, CreateEventW(nullptr, TRUE, FALSE, nullptr), false};
    HANDLE thread = run.released ? CreateThread(nullptr, 0, SessionThread, &run, 0, nullptr) : nullptr;
    if (!thread) {
        // Without a thread of its own the session runs here, to its very end.
        if (run.released) CloseHandle(run.released);
        run.released = nullptr;
        RunSession(run);
        return run.ran;
    }
    CloseHandle(thread);
    WaitAnsweringSent(run.released);
    CloseHandle(run.released);
    return run.ran;
}

bool WaitForEditorSessions() {
    // A session that gave up waits at most this long for the late key, then
    // puts the user's things back.
    const DWORD timeout = static_cast<DWORD>(CurrentEditorWait().timeoutMs);
    const DWORD got = WaitForSingleObject(g_app.clipboardMutex, kLateLimitMs + 2 * timeout);
    if (got != WAIT_OBJECT_0 && got != WAIT_ABANDONED) return false;
    ReleaseMutex(g_app.clipboardMutex);
    return true;
}
