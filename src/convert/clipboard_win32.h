// Clipboard exchanges: the lock that serialises them, saving and restoring
// whatever the user had copied, and the text that passes through.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Holds the clipboard mutex for one exchange and keeps the idle flag 0 while
// it does, so that a conversion request arriving meanwhile is dropped.
struct ClipboardExchange {
    ClipboardExchange();
    ~ClipboardExchange();
    ClipboardExchange(const ClipboardExchange&) = delete;
    ClipboardExchange& operator=(const ClipboardExchange&) = delete;
};

// OpenClipboard, tried again and again for up to patienceMs while answering
// what other threads send to this one: another program (the editor, a
// clipboard viewer) may hold the clipboard for a moment after each change.
bool OpenClipboardWithin(DWORD patienceMs, HWND owner = nullptr);

enum : DWORD { kClipboardBriefMs = 100 };
// With no owner window, for about a tenth of a second.
bool OpenClipboardBriefly();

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
    size_t bytes = 0;  // copied data, bounded when saving

    SavedClipboard() = default;
    ~SavedClipboard() { Release(); }
    SavedClipboard(const SavedClipboard&) = delete;
    SavedClipboard& operator=(const SavedClipboard&) = delete;
    void Release();
};

enum : size_t { SavedClipboardLimit = 64u * 1024u * 1024u };

// With the clipboard open: copies every format whose data can be copied
// (memory blocks, bitmaps, metafiles), up to limit bytes in all; a format
// that does not fit in what is left is skipped.
void SaveClipboard(SavedClipboard& saved, size_t limit = SavedClipboardLimit);

// With the clipboard open: empties it and puts the saved formats back. The
// record is empty afterwards; data the clipboard refused is released.
void RestoreClipboard(SavedClipboard& saved);

// A movable block holding the text and its terminator, or null.
HGLOBAL WideTextBlock(std::wstring_view wide);

// With the clipboard open: empties it and puts the text on it as Unicode
// text (given in Shift-JIS or as it is). False when nothing could be placed.
bool PutClipboardText(std::string_view sjis);
bool PutClipboardWide(std::wstring_view wide);

// The editor's selection as the clipboard holds it: the key (its first line
// cut at maxBytes Shift-JIS bytes on a character boundary) and everything
// after the key, unchanged, to be pasted back after the notation.
struct CapturedSelection {
    std::string key;    // Shift-JIS
    std::wstring tail;  // the rest of the selection
    bool exact = true;  // false when a character has no Shift-JIS form
};

// With the clipboard open: the Unicode text on it as a selection. False when
// there is no text.
bool ReadClipboardSelection(size_t maxBytes, CapturedSelection& out);
