// Text offered on the clipboard for one paste by delayed rendering: the
// clipboard only says that text is there, and the text itself is handed
// over when the editor asks for it. That is how the program learns that
// the editor has read it, and when the user's clipboard may go back.
#pragma once

#include <windows.h>

#include <string>

class PasteOffer {
public:
    explicit PasteOffer(std::wstring text);
    ~PasteOffer();
    PasteOffer(const PasteOffer&) = delete;
    PasteOffer& operator=(const PasteOffer&) = delete;

    // Opens the clipboard as its owner (waiting up to patienceMs for it),
    // empties it, announces the text and closes it again. False when the
    // clipboard could not be had.
    bool Place(DWORD patienceMs);
    // The editor has asked for the text and the clipboard is closed again.
    bool ReadAndClosed() const;
    bool Rendered() const { return rendered_; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::wstring text_;
    HWND owner_ = nullptr;  // a message-only window of the calling thread
    bool rendered_ = false;
};
