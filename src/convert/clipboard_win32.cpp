#include "convert/clipboard_win32.h"

#include <cstring>
#include <vector>

#include "convert/editor_wait_win32.h"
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

namespace {

// How a format's data is held, which decides how it is copied and released.
enum class Holder { None, Memory, Bitmap, Palette, EnhMetafile, MetafilePict };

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
        return Holder::Palette;
    case CF_OWNERDISPLAY:
        return Holder::None;
    default:
        break;
    }
    // Private handles mean something only to the program that put them there.
    if ((format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST) ||
        (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST))
        return Holder::None;
    return Holder::Memory;
}

void ReleaseData(UINT format, HANDLE data) {
    switch (HolderOf(format)) {
    case Holder::Memory:
        GlobalFree(data);
        break;
    case Holder::Bitmap:
    case Holder::Palette:
        DeleteObject(data);
        break;
    case Holder::EnhMetafile:
        DeleteEnhMetaFile(static_cast<HENHMETAFILE>(data));
        break;
    case Holder::MetafilePict:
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

HANDLE CopyMemoryData(HANDLE data, size_t& size) {
    size = GlobalSize(data);
    if (size == 0) return nullptr;
    const void* source = GlobalLock(data);
    if (!source) return nullptr;
    HGLOBAL copy = CopyBytesToBlock(source, size);
    GlobalUnlock(data);
    return copy;
}

HANDLE CopyBitmapData(HANDLE data, size_t& size) {
    BITMAP bm{};
    if (!GetObjectW(data, sizeof bm, &bm)) return nullptr;
    size = static_cast<size_t>(bm.bmWidthBytes) * static_cast<size_t>(bm.bmHeight) *
           static_cast<size_t>(bm.bmPlanes > 0 ? bm.bmPlanes : 1);
    return CopyImage(data, IMAGE_BITMAP, 0, 0, 0);
}

HANDLE CopyPaletteData(HANDLE data, size_t& size) {
    auto source = static_cast<HPALETTE>(data);
    UINT count = GetPaletteEntries(source, 0, 0, nullptr);
    if (count == 0) return nullptr;
    std::vector<BYTE> bytes(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(bytes.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(count);
    GetPaletteEntries(source, 0, count, palette->palPalEntry);
    size = bytes.size();
    return CreatePalette(palette);
}

HANDLE CopyEnhMetafileData(HANDLE data, size_t& size) {
    auto source = static_cast<HENHMETAFILE>(data);
    size = GetEnhMetaFileBits(source, 0, nullptr);
    if (size == 0) return nullptr;
    return CopyEnhMetaFileW(source, nullptr);
}

HANDLE CopyMetafilePictData(HANDLE data, size_t& size) {
    auto* source = static_cast<METAFILEPICT*>(GlobalLock(data));
    if (!source) return nullptr;
    METAFILEPICT pict = *source;
    GlobalUnlock(data);
    size = sizeof pict + GetMetaFileBitsEx(pict.hMF, 0, nullptr);
    pict.hMF = CopyMetaFileW(pict.hMF, nullptr);
    if (!pict.hMF) return nullptr;
    HGLOBAL copy = CopyBytesToBlock(&pict, sizeof pict);
    if (!copy) DeleteMetaFile(pict.hMF);
    return copy;
}

HANDLE CopyData(UINT format, HANDLE data, size_t& size) {
    switch (HolderOf(format)) {
    case Holder::Memory:
        return CopyMemoryData(data, size);
    case Holder::Bitmap:
        return CopyBitmapData(data, size);
    case Holder::Palette:
        return CopyPaletteData(data, size);
    case Holder::EnhMetafile:
        return CopyEnhMetafileData(data, size);
    case Holder::MetafilePict:
        return CopyMetafilePictData(data, size);
    case Holder::None:
        break;
    }
    return nullptr;
}

// The groups of formats Windows converts into each other. It lists a
// format the owner put on the clipboard before the ones it derives from it.
enum class Family { None, Text, Bitmap, Metafile };

Family FamilyOf(UINT format) {
    switch (format) {
    case CF_TEXT:
    case CF_OEMTEXT:
    case CF_UNICODETEXT:
        return Family::Text;
    case CF_BITMAP:
    case CF_DIB:
    case CF_DIBV5:
        return Family::Bitmap;
    case CF_ENHMETAFILE:
    case CF_METAFILEPICT:
        return Family::Metafile;
    default:
        return Family::None;
    }
}

// Which formats of the clipboard are the owner's, met one by one in the
// clipboard's order.
struct OwnFormats {
    UINT first[4] = {};  // the first format met of each family

    bool IsOwners(UINT format) {
        Family family = FamilyOf(format);
        if (format == CF_PALETTE) {
            // Derived from a device-independent bitmap with a colour table.
            UINT bitmap = first[static_cast<int>(Family::Bitmap)];
            return bitmap != CF_DIB && bitmap != CF_DIBV5;
        }
        if (family == Family::None) return true;
        UINT& seen = first[static_cast<int>(family)];
        if (seen == 0) seen = format;
        return seen == format;
    }
};

const wchar_t* const kHistoryMarks[] = {
    L"ExcludeClipboardContentFromMonitorProcessing",
    L"CanIncludeInClipboardHistory",
    L"CanUploadToCloudClipboard",
};

}  // namespace

void MarkForHistoryTools() {
    // The first says "leave this alone" by being there; the other two say no
    // with a DWORD 0.
    const DWORD no = 0;
    for (const wchar_t* name : kHistoryMarks) {
        UINT format = RegisterClipboardFormatW(name);
        if (!format) continue;
        HGLOBAL block = CopyBytesToBlock(&no, sizeof no);
        if (block && !SetClipboardData(format, block)) GlobalFree(block);
    }
}

bool IsHistoryMark(UINT format) {
    wchar_t name[64] = L"";
    if (format < 0xC000 || GetClipboardFormatNameW(format, name, 64) <= 0) return false;
    for (const wchar_t* mark : kHistoryMarks)
        if (lstrcmpiW(name, mark) == 0) return true;
    return false;
}

void SavedClipboard::Release() {
    for (const Item& item : items) ReleaseData(item.format, item.data);
    items.clear();
    bytes = 0;
}

bool SaveClipboard(SavedClipboard& saved) {
    saved.Release();
    OwnFormats own;
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        if (!own.IsOwners(format)) continue;
        // A handle only its owner understands cannot be kept: the save is
        // incomplete, as it is when the owner cannot render a format or
        // memory runs out.
        HANDLE data = HolderOf(format) == Holder::None ? nullptr : GetClipboardData(format);
        size_t size = 0;
        HANDLE copy = data ? CopyData(format, data, size) : nullptr;
        if (!copy) {
            saved.Release();
            return false;
        }
        saved.items.push_back({format, copy});
        saved.bytes += size;
    }
    return true;
}

void RestoreClipboard(SavedClipboard& saved) {
    bool emptied = EmptyClipboard() != FALSE;
    for (const SavedClipboard::Item& item : saved.items) {
        if (!emptied || !SetClipboardData(item.format, item.data)) ReleaseData(item.format, item.data);
    }
    // The user's content goes back without a second entry in their history.
    if (emptied && !saved.items.empty()) MarkForHistoryTools();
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
    if (!EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, block)) {
        GlobalFree(block);
        return false;
    }
    MarkForHistoryTools();
    return true;
}

bool PutClipboardText(std::string_view sjis) { return PutClipboardWide(ToWide(sjis)); }

bool ReadClipboardSelection(size_t maxBytes, CapturedSelection& out) {
    out = CapturedSelection{};
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data) return false;
    const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
    if (!text) return false;
    std::wstring_view all(text, wcsnlen(text, GlobalSize(data) / sizeof(wchar_t)));
    // The key is the first line's characters as long as they fit in maxBytes
    // Shift-JIS bytes, taken one whole character (a surrogate pair counts as
    // one) at a time; only they need a Shift-JIS form. The rest is pasted
    // back as it is, whatever it holds.
    size_t units = 0;
    while (units < all.size() && all[units] != L'\t' && all[units] != L'\r' && all[units] != L'\n') {
        size_t length = IS_HIGH_SURROGATE(all[units]) && units + 1 < all.size() && IS_LOW_SURROGATE(all[units + 1]) ? 2 : 1;
        std::string character;
        bool exact = ToSjisExact(all.substr(units, length), character);
        if (out.key.size() + character.size() > maxBytes) break;
        out.key += character;
        out.exact = out.exact && exact;
        units += length;
    }
    out.tail.assign(all.substr(units));
    GlobalUnlock(data);
    return true;
}
