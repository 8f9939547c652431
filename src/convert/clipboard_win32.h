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

// OpenClipboard with no owner window, closed when the guard ends. Another
// program (the editor, a clipboard viewer) may hold the clipboard for a
// moment after each change, so opening is tried for about a tenth of a
// second before it counts as failed.
bool OpenClipboardBriefly();

struct ClipboardOpen {
    bool ok;
    ClipboardOpen() : ok(OpenClipboardBriefly()) {}
    ~ClipboardOpen() { if (ok) CloseClipboard(); }
    void Close() { if (ok) CloseClipboard(); ok = false; }
    bool Reopen() { if (!ok) ok = OpenClipboardBriefly(); return ok; }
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

// With the clipboard open: empties it and puts the Shift-JIS text on it as
// Unicode text. False when nothing could be placed.
bool PutClipboardText(std::string_view sjis);

// With the clipboard open: the Unicode text on it in Shift-JIS, read no
// further than its first tab or line break and about maxBytes Shift-JIS
// bytes (the caller cuts the exact key). False when there is no text.
bool ReadClipboardKeyText(size_t maxBytes, std::string& out);
