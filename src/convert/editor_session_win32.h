// One conversion's dealings with the editor. The session owns everything the
// conversion borrows from the user while it drives the editor: the
// clipboard (its lock, the content saved from it, the text offered for the
// paste), the editor's key state while an injected key waits, and the
// user's own keys, which the hook holds back for as long as the editor
// window is listed as converting. It runs on a thread of its own, so that a
// session that has given up can go on waiting for the editor while the
// caller goes on.
//
// Each step ends on the editor's own answer: a key when the editor's thread
// has taken it; a copy when the clipboard has changed and belongs to the
// editor's process (or the key was taken and a grace period passed with no
// change: nothing was selected); a paste when the editor's process has read
// the offered text. A step with no answer within EditorTimeout gives the
// session up, and that is final: nothing more is sent but what gives the
// user's things back.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "convert/clipboard_win32.h"
#include "convert/editor_wait_win32.h"
#include "convert/inject_win32.h"
#include "convert/paste_offer_win32.h"
#include "hook/key_combo.h"

enum class StepEnd {
    Done,       // the editor answered
    NoCopy,     // the editor took the capture key and copied nothing: nothing was selected
    NotPosted,  // the key could not be sent, or the text not offered: nothing reached the editor
    GivenUp,    // no answer within EditorTimeout: the session is given up
};

enum class SaveEnd {
    Saved,
    Busy,        // another program held the clipboard for longer than EditorTimeout
    Incomplete,  // a format the owner put there could not be copied
};

class EditorSession {
public:
    EditorSession(HWND target, HWND owner, const EditorWait& wait);
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // A key whose effect is not watched (the select-word key, the undo key).
    StepEnd PressKey(KeyCombo key);
    // Copies the user's clipboard before anything changes it. Until the
    // session ends the copy is put back whenever the clipboard has changed.
    SaveEnd SaveUserClipboard();
    // The copy or cut key. After a cut the session gives the text back with
    // undoKey when it ends without pasting.
    StepEnd Capture(KeyCombo key, bool byCut, KeyCombo undoKey);
    // With the capture done: the selection as the clipboard holds it.
    bool ReadSelection(size_t maxBytes, CapturedSelection& out);
    // Offers the text and sends the paste key.
    StepEnd Paste(const std::wstring& text, KeyCombo key);
    // With fixed waits, one more KeyDownWait before the next step (the
    // editor has just come back to the front after a dialog).
    void PauseForFixedWait();
    // The selection was cut before this session (the dialog's paste).
    void SelectionIsCut(KeyCombo undoKey);
    // A ruby dialog takes the request over: the editor stays listed as
    // converting, and a cut selection is the dialog's to give back.
    void HandOver() { handedOver_ = true; }
    bool GivenUp() const { return givenUp_; }
    const EditorWait& Wait() const { return wait_; }

    // Once the steps are over: after a give-up waits for the editor's late
    // key, gives back a cut selection that was not replaced, puts the
    // user's clipboard back, and ends the editor's listing.
    void Finish();

private:
    struct Deadline;
    enum class Late { None, Key, Copy, Paste };
    StepEnd GiveUp(Late late);
    bool BeforeKey(const Deadline& deadline, bool clipboardFree, DWORD quietMs = 0);
    void AfterKey();
    bool KeyTakenNow();
    bool ChangedByEditor(DWORD& sequence) const;
    bool HeldByAnother() const;
    void WatchLate();
    void WaitForPendingKey(DWORD since);

    HWND target_;
    HWND owner_;
    DWORD editorProcess_ = 0;
    EditorWait wait_;
    DWORD graceMs_;
    DWORD patienceMs_;
    InjectedKey key_;
    DWORD keyTakenAt_ = 0;
    SavedClipboard saved_;
    bool haveSaved_ = false;
    DWORD savedSequence_ = 0;
    std::unique_ptr<PasteOffer> offer_;
    bool cutPending_ = false;
    KeyCombo undoKey_{};
    bool handedOver_ = false;
    bool givenUp_ = false;
    Late late_ = Late::None;
    DWORD lateSince_ = 0;
    DWORD lateSequence_ = 0;
    bool lateCut_ = false;
    // Whether the user's clipboard goes back at the end: when it changed, or
    // as a late copy or paste decided.
    enum class Restore { IfChanged, Yes, No } restore_ = Restore::IfChanged;
};

enum class SessionLock {
    Wait,          // a dialog's paste waits for another exchange to end
    DropWhenBusy,  // a conversion request does not
};

// Runs steps with a session on a thread of the session's own, holding the
// clipboard lock (the idle flag 0 meanwhile), and returns once the steps are
// over and everything is given back, or as soon as a step has given the
// session up, which then finishes alone. While it waits the calling thread
// answers what is sent to it. False when no session ran because another
// exchange held the lock.
bool RunEditorSession(HWND target, HWND owner, SessionLock lock, const std::function<void(EditorSession&)>& steps);

// Waits until no session is under way: one that gave up may still wait for
// the editor's late key before it puts the user's clipboard back. The
// program's end waits for that. False when one never ended.
bool WaitForEditorSessions();
