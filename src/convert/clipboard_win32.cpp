/*
 * Opens the clipboard with a time limit, sets its contents aside and puts them back, and moves
 * text through it as UTF-16. ClipboardExchange brackets such work with a mutex and an idle flag.
 * Apart from the opening functions and that bracket, the functions that touch the clipboard need
 * it open already and leave it open. Handles read from the clipboard still belong to it and are
 * only copied; a handle given to it passes to the system once SetClipboardData succeeds, and until
 * then must be freed here.
 */
#include "convert/clipboard_win32.h"

#include <cstring>

#include "base/app_state_win32.h"
#include "convert/editor_wait_win32.h"
#include "convert/selection_key.h"
#include "text/wintext_win32.h"

bool OpenClipboardWithin(DWORD patienceMs, HWND owner) {
    const DWORD start = GetTickCount();
    for (;;) {
        // Tried before the time is looked at, so even a patience of 0 gets one attempt. After true
        // the caller has to close the clipboard.
        if (OpenClipboard(owner)) return true;
        DWORD left = TimeLeft(start, static_cast<int>(patienceMs));
        if (left == 0) return false;
        // The pause is at most 5 ms and never longer than the time left, so a clipboard freed by
        // its holder is noticed soon.
        PauseAnsweringSent(left < 5 ? left : 5);
    }
}

bool OpenClipboardBriefly() { return OpenClipboardWithin(kClipboardBriefMs); }

ClipboardExchange::ClipboardExchange() {
    WaitForSingleObject(g_app.clipboardMutex, INFINITE);
    InterlockedExchange(&g_app.idle, 0);
}

ClipboardExchange::~ClipboardExchange() {
    // The reverse of the constructor's order: were the mutex released first, the next holder could
    // set idle to 0 and have it overwritten with this 1.
    InterlockedExchange(&g_app.idle, 1);
    ReleaseMutex(g_app.clipboardMutex);
}

namespace {

// How a format's data is held, which decides how it is copied and released.
enum class Holder { None, Memory, Bitmap, EnhMetafile, MetafilePict };

Holder HolderOf(UINT format) {
    switch (format) {
    case CF_BITMAP:
    case CF_DSPBITMAP:
        return Holder::Bitmap;
    case CF_ENHMETAFILE:
    case CF_DSPENHMETAFILE:
        return Holder::EnhMetafile;
    case CF_METAFILEPICT:
    case CF_DSPMETAFILEPICT:
        return Holder::MetafilePict;
    case CF_PALETTE:
    case CF_OWNERDISPLAY:
        return Holder::None;
    default:
        break;
    }
    // Private handles mean something only to the program that put them there.
    if ((format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST) ||
        (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST))
        return Holder::None;
    // Everything else, text and registered formats included, is taken to be a global memory block.
    return Holder::Memory;
}

// Only for handles this program owns: copies made by CopyData, not handles that GetClipboardData
// returned or that the clipboard has accepted.
void ReleaseData(UINT format, HANDLE data) {
    switch (HolderOf(format)) {
    case Holder::Memory:
        GlobalFree(data);
        break;
    case Holder::Bitmap:
        DeleteObject(data);
        break;
    case Holder::EnhMetafile:
        DeleteEnhMetaFile(static_cast<HENHMETAFILE>(data));
        break;
    case Holder::MetafilePict:
        // The block merely contains the metafile's handle, so the metafile is deleted first; once
        // the block is freed, the handle would be lost.
        if (auto* pict = static_cast<METAFILEPICT*>(GlobalLock(data))) {
            DeleteMetaFile(pict->hMF);
            GlobalUnlock(data);
        }
        GlobalFree(data);
        break;
    case Holder::None:
        break;
    }
}

HGLOBAL CopyBytesToBlock(const void* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    void* target = GlobalLock(block);
    if (!target) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(target, bytes, size);
    GlobalUnlock(block);
    return block;
}

HANDLE CopyMemoryData(HANDLE data, size_t room, size_t& size) {
    size = GlobalSize(data);
    // The size is tested before anything is allocated, so data over the room left costs no memory.
    // A size of 0 means there is nothing to copy or the handle is not a usable block.
    if (size == 0 || size > room) return nullptr;
    const void* source = GlobalLock(data);
    if (!source) return nullptr;
    HGLOBAL copy = CopyBytesToBlock(source, size);
    GlobalUnlock(data);
    return copy;
}

HANDLE CopyBitmapData(HANDLE data, size_t room, size_t& size) {
    BITMAP bm{};
    if (!GetObjectW(data, sizeof bm, &bm)) return nullptr;
    // Counts the pixel bytes only: 400 bytes a row, 100 rows and one plane make 40000.
    size = static_cast<size_t>(bm.bmWidthBytes) * static_cast<size_t>(bm.bmHeight) *
           static_cast<size_t>(bm.bmPlanes > 0 ? bm.bmPlanes : 1);
    if (size > room) return nullptr;
    return CopyImage(data, IMAGE_BITMAP, 0, 0, 0);
}

HANDLE CopyEnhMetafileData(HANDLE data, size_t room, size_t& size) {
    auto source = static_cast<HENHMETAFILE>(data);
    size = GetEnhMetaFileBits(source, 0, nullptr);
    if (size == 0 || size > room) return nullptr;
    return CopyEnhMetaFileW(source, nullptr);
}

HANDLE CopyMetafilePictData(HANDLE data, size_t room, size_t& size) {
    auto* source = static_cast<METAFILEPICT*>(GlobalLock(data));
    if (!source) return nullptr;
    METAFILEPICT pict = *source;
    GlobalUnlock(data);
    size = sizeof pict + GetMetaFileBitsEx(pict.hMF, 0, nullptr);
    if (size > room) return nullptr;
    // The local structure now names the duplicate, so the block built from it does not share the
    // clipboard's own metafile, which goes away when the clipboard is emptied.
    pict.hMF = CopyMetaFileW(pict.hMF, nullptr);
    if (!pict.hMF) return nullptr;
    HGLOBAL copy = CopyBytesToBlock(&pict, sizeof pict);
    // No block was made to carry the duplicate, so nothing else would delete it.
    if (!copy) DeleteMetaFile(pict.hMF);
    return copy;
}

HANDLE CopyData(UINT format, HANDLE data, size_t room, size_t& size) {
    switch (HolderOf(format)) {
    case Holder::Memory:
        return CopyMemoryData(data, room, size);
    case Holder::Bitmap:
        return CopyBitmapData(data, room, size);
    case Holder::EnhMetafile:
        return CopyEnhMetafileData(data, room, size);
    case Holder::MetafilePict:
        return CopyMetafilePictData(data, room, size);
    case Holder::None:
        break;
    }
    return nullptr;
}

}  // namespace

void SavedClipboard::Release() {
    for (const Item& item : items) ReleaseData(item.format, item.data);
    items.clear();
    bytes = 0;
}

void SaveClipboard(SavedClipboard& saved, size_t limit) {
    // Frees an earlier save and resets the byte count, from which the room below is worked out.
    saved.Release();
    // Every format is kept, the ones the system derives from another too, so
    // that the clipboard reads back exactly as it did.
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        if (HolderOf(format) == Holder::None) continue;
        HANDLE data = GetClipboardData(format);
        if (!data) continue;
        size_t size = 0;
        // The subtraction cannot wrap, because a copy is accepted only when it fits the room. With
        // a limit of 1000 and 600 used, a format of 500 is skipped, yet a later one of 300 is
        // still kept.
        HANDLE copy = CopyData(format, data, limit - saved.bytes, size);
        if (!copy) continue;
        saved.items.push_back({format, copy});
        saved.bytes += size;
    }
}

void RestoreClipboard(SavedClipboard& saved) {
    bool emptied = EmptyClipboard() != FALSE;
    for (const SavedClipboard::Item& item : saved.items) {
        // Each handle goes exactly one way: the clipboard takes it over, or it is freed here, also
        // when the clipboard could not be emptied.
        if (!emptied || !SetClipboardData(item.format, item.data)) ReleaseData(item.format, item.data);
    }
    // Cleared without Release, since every handle has been handed over or freed and a second
    // release would free it twice.
    saved.items.clear();
    saved.bytes = 0;
}

// The caller owns the block until a clipboard call accepts it; null means that no memory could be
// had.
HGLOBAL WideTextBlock(std::wstring_view wide) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    if (!block) return nullptr;
    auto* target = static_cast<wchar_t*>(GlobalLock(block));
    if (!target) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(target, wide.data(), wide.size() * sizeof(wchar_t));
    target[wide.size()] = L'\0';
    GlobalUnlock(block);
    return block;
}

bool PutClipboardWide(std::wstring_view wide) {
    HGLOBAL block = WideTextBlock(wide);
    if (!block) return false;
    // The block stays ours if either call fails. After success it belongs to the system and must
    // not be freed or written to.
    if (!EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, block)) {
        GlobalFree(block);
        return false;
    }
    return true;
}

bool PutClipboardText(std::string_view sjis) { return PutClipboardWide(ToWide(sjis)); }

bool ReadClipboardSelection(size_t maxBytes, CapturedSelection& out) {
    out = CapturedSelection{};
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data) return false;
    const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
    if (!text) return false;
    // The block's size bounds the search for the NUL, so text without a terminator is not read
    // past its end.
    std::wstring_view all(text, wcsnlen(text, GlobalSize(data) / sizeof(wchar_t)));
    // Each UTF-16 unit gives at least half a Shift-JIS byte, so this many
    // units always cover the longest key.
    size_t limit = maxBytes * 2 + 2 < all.size() ? maxBytes * 2 + 2 : all.size();
    // Only the units that can matter are searched: for maxBytes 50 that is the first 102, however
    // long the selection.
    size_t line = all.substr(0, limit).find_first_of(L"\t\r\n");
    std::wstring_view head = all.substr(0, line == std::wstring_view::npos ? limit : line);
    std::string headSjis;
    out.exact = ToSjisExact(head, headSjis);
    out.key = SelectionKey(headSjis, maxBytes);
    // One UTF-16 unit per Shift-JIS character: the key's characters are the
    // first units of the text, and everything after them goes back unchanged.
    out.tail.assign(all.substr(ToWide(out.key).size()));
    std::string ignored;
    // The tail is tested only when the head passed, so exact covers both; the converted bytes
    // themselves are not needed.
    if (out.exact) out.exact = ToSjisExact(out.tail, ignored);
    // Unlocked only now because all and head are views into the block; key and tail hold their own
    // copies.
    GlobalUnlock(data);
    return true;
}
