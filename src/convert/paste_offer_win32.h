// Text offered on the clipboard for one paste by delayed rendering: the
// clipboard only says that text is there, and the text itself is handed
// over when a program asks for it. Who asks shows who read it: only a read
// by the editor's process, once its paste key is on the way, is served and
// ends the paste. Another program (a clipboard history tool) or the editor
// reading every clipboard update gets nothing, so that the text stays
// unrendered and the editor's own read still shows.
#pragma once

#include <windows.h>

#include <string>

class PasteOffer {
public:
    PasteOffer(std::wstring text, DWORD editorProcess);
    ~PasteOffer();
    PasteOffer(const PasteOffer&) = delete;
    PasteOffer& operator=(const PasteOffer&) = delete;

    // Opens the clipboard as its owner (waiting up to patienceMs for it),
    // empties it, announces the text with the marks for history tools and
    // closes it again. With delayed false the text itself goes on (the fixed
    // waits, which do not watch for the read). False when the clipboard could
    // not be had.
    bool Place(DWORD patienceMs, bool delayed);
    // From now on a read by the editor's process is served: its paste key is
    // about to be posted.
    void ServeEditor() { phase_ = Phase::Serving; }
    // Nobody is served any more: a late paste pastes nothing.
    void Withdraw() { phase_ = Phase::Withdrawn; }

    bool ReadByEditor() const { return readByEditor_; }
    // A read by the editor's process while the offer was withdrawn.
    bool AskedLate() const { return askedLate_; }
    // Another program asked for the text while the editor was served.
    bool AskedByOthers() const { return askedByOthers_; }
    void ForgetOthers() { askedByOthers_ = false; }
    // The offer is still what the clipboard holds.
    bool OnClipboard() const { return owner_ && GetClipboardOwner() == owner_; }

private:
    enum class Phase { Announced, Serving, Withdrawn };
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Render();

    std::wstring text_;
    DWORD editorProcess_;
    HWND owner_ = nullptr;  // a message-only window of the calling thread
    Phase phase_ = Phase::Announced;
    bool readByEditor_ = false;
    bool askedLate_ = false;
    bool askedByOthers_ = false;
};
