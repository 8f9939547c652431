// Clipboard exchanges: the lock that serialises them, saving and restoring
// whatever the user had copied, and the text that passes through.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// OpenClipboard, tried again and again for up to patienceMs while answering
// what other threads send to this one: another program (the editor, a
// clipboard viewer) may hold the clipboard for a moment after each change.
bool OpenClipboardWithin(DWORD patienceMs, HWND owner = nullptr);

enum : DWORD { kClipboardBriefMs = 100 };

// The clipboard open with no owner window, closed when the guard ends.
struct ClipboardOpen {
    DWORD patience;
    bool ok;
    explicit ClipboardOpen(DWORD patienceMs = kClipboardBriefMs)
        : patience(patienceMs), ok(OpenClipboardWithin(patienceMs)) {}
    ~ClipboardOpen() { if (ok) CloseClipboard(); }
    void Close() { if (ok) CloseClipboard(); ok = false; }
    bool Reopen() { if (!ok) ok = OpenClipboardWithin(patience); return ok; }
    ClipboardOpen(const ClipboardOpen&) = delete;
    ClipboardOpen& operator=(const ClipboardOpen&) = delete;
};

// Copies of the clipboard's formats, owned until handed back by
// RestoreClipboard or released when the record ends.
struct SavedClipboard {
    struct Item {
        UINT format;
        HANDLE data;
    };
    std::vector<Item> items;
    size_t bytes = 0;  // copied data

    SavedClipboard() = default;
    ~SavedClipboard() { Release(); }
    SavedClipboard(const SavedClipboard&) = delete;
    SavedClipboard& operator=(const SavedClipboard&) = delete;
    void Release();
};

// With the clipboard open: copies every format its owner put there (memory
// blocks, bitmaps, palettes, metafiles), whatever their size. The formats
// Windows derives from another one on its own (the other text forms of a
// text, the other bitmap forms of a bitmap, the other metafile form) are
// left for it to derive again. False when one of the owner's formats could
// not be copied; the record is empty then.
bool SaveClipboard(SavedClipboard& saved);

// With the clipboard open: empties it and puts the saved formats back, with
// the marks for history tools. The record is empty afterwards; data the
// clipboard refused is released.
void RestoreClipboard(SavedClipboard& saved);

// With the clipboard open and emptied by this program: the registered
// formats that Windows' clipboard history and clipboard monitors honour, so
// that what the program puts there is neither recorded, shown nor uploaded.
void MarkForHistoryTools();
bool IsHistoryMark(UINT format);

// A movable block holding the text and its terminator, or null.
HGLOBAL WideTextBlock(std::wstring_view wide);

// With the clipboard open: empties it and puts the text on it as Unicode
// text (given in Shift-JIS or as it is), marked for history tools. False
// when nothing could be placed.
bool PutClipboardText(std::string_view sjis);
bool PutClipboardWide(std::wstring_view wide);

// The editor's selection as the clipboard holds it: the key (its first line
// cut at maxBytes Shift-JIS bytes on a character boundary) and everything
// after the key, unchanged, to be pasted back after the notation.
struct CapturedSelection {
    std::string key;    // Shift-JIS
    std::wstring tail;  // the rest of the selection
    bool exact = true;  // false when a character of the key has no Shift-JIS form
};

// With the clipboard open: the Unicode text on it as a selection. False when
// there is no text.
bool ReadClipboardSelection(size_t maxBytes, CapturedSelection& out);
