/*
 * Answers the probe's clip- commands by printing what the Windows clipboard holds, or by emptying
 * it and filling it with made-up content. ClipboardCommand turns down foreign names and missing
 * arguments first, then keeps one ClipboardSession open until it returns, so SetText and
 * DumpFormats rely on the clipboard being open already. The reading commands return before
 * EmptyClipboard is reached, and those that change the content come after it. Content is built
 * from fixed patterns and a fixed seed, while a dump reduces each format to a size and a hash.
 * GarbageBytes doesn't touch the clipboard and also serves the fake editor.
 */
#include <cstdint>
#include <cstring>

#include "bitmap_pixels_win32.h"
#include "probe_win32.h"

namespace {

const wchar_t kProbeFormatName[] = L"YomixProbeData";

// The clipboard may be held for a moment by the program under test.
bool OpenClipboardPatiently() {
    // Up to 200 tries with 10 ms between them give the other program about two seconds to let go.
    for (int i = 0; i < 200; ++i) {
        if (OpenClipboard(nullptr)) return true;
        Sleep(10);
    }
    PrintError(L"clipboard cannot be opened");
    return false;
}

// Opens on construction and closes on destruction, so each return in ClipboardCommand releases the
// clipboard. A failed open leaves ok false, and then nothing is closed.
struct ClipboardSession {
    bool ok = OpenClipboardPatiently();
    ~ClipboardSession() { if (ok) CloseClipboard(); }
};

// Passing an earlier result as hash carries it on over more data, as BitmapHash does. With size 0
// the start value comes back unchanged.
uint64_t Fnv1a(const void* data, size_t size, uint64_t hash = 1469598103934665603ULL) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ULL;
    return hash;
}

// Clipboard memory must come from GlobalAlloc with GMEM_MOVEABLE. Once SetClipboardData has
// accepted the block it belongs to the system and must not be freed here.
HGLOBAL BlockOf(const void* data, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    return block;
}

// The terminating null is part of the data for CF_UNICODETEXT, so "ab" takes 3 units, or 6 bytes.
bool SetText(const std::wstring& text) {
    return SetClipboardData(CF_UNICODETEXT, BlockOf(text.c_str(), (text.size() + 1) * sizeof(wchar_t))) != nullptr;
}

HBITMAP PatternBitmap() {
    const int side = 16;
    std::vector<uint32_t> pixels(side * side);
    // Each colour byte varies on its own, so swapped axes or channels would change the picture.
    // For x = 1, y = 2 the low byte is 13 + 14 = 0x1B, the next 0x10 and the third 0x20, giving
    // 0x0020101B. The largest x * 16 is 240 and still fits its byte.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) pixels[y * side + x] = ((x * 13 + y * 7) & 0xFF) | (x * 16) << 8 | (y * 16) << 16;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, side, side);
    BITMAPINFO info = TopDown32BitInfo(side, side);
    SetDIBits(screen, bitmap, 0, side, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// A null reference device means the metafile is recorded against the current display. The
// description has to end with two nulls.
HENHMETAFILE PatternMetafile() {
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, L"Yomix probe\0\0");
    Rectangle(dc, 1, 2, 30, 40);
    Ellipse(dc, 5, 5, 20, 25);
    return CloseEnhMetaFile(dc);
}

// The dimensions go into the hash before the pixels, so a 16 by 8 and an 8 by 16 bitmap differ
// even with equal pixel data. The size is that of the 32-bit copy, not of the bitmap's own
// storage.
uint64_t BitmapHash(HBITMAP bitmap, size_t& size) {
    BITMAP bm{};
    std::vector<uint32_t> pixels = BitmapPixels32(bitmap, bm);
    size = pixels.size() * 4;
    uint64_t hash = Fnv1a(&bm.bmWidth, sizeof bm.bmWidth);
    hash = Fnv1a(&bm.bmHeight, sizeof bm.bmHeight, hash);
    return Fnv1a(pixels.data(), size, hash);
}

std::wstring FormatName(UINT format) {
    static const struct { UINT id; const wchar_t* name; } known[] = {
        {CF_TEXT, L"CF_TEXT"}, {CF_BITMAP, L"CF_BITMAP"}, {CF_METAFILEPICT, L"CF_METAFILEPICT"},
        {CF_OEMTEXT, L"CF_OEMTEXT"}, {CF_DIB, L"CF_DIB"}, {CF_PALETTE, L"CF_PALETTE"},
        {CF_UNICODETEXT, L"CF_UNICODETEXT"}, {CF_ENHMETAFILE, L"CF_ENHMETAFILE"}, {CF_LOCALE, L"CF_LOCALE"},
        {CF_DIBV5, L"CF_DIBV5"},
    };
    for (const auto& k : known)
        if (k.id == format) return k.name;
    // Only registered formats have a name to ask for. A predefined one outside the table, such as
    // number 6, ends up as "format-6".
    wchar_t name[256] = L"";
    if (GetClipboardFormatNameW(format, name, 256) > 0) return name;
    return L"format-" + std::to_wstring(format);
}

// The marks the program puts beside its own clipboard writes for history
// tools: not part of the content.
bool IsHistoryMark(UINT format) {
    static const wchar_t* const marks[] = {L"ExcludeClipboardContentFromMonitorProcessing",
                                           L"CanIncludeInClipboardHistory", L"CanUploadToCloudClipboard"};
    wchar_t name[64] = L"";
    // Predefined formats have no registered name and return 0 here, so they are never taken for
    // marks.
    if (GetClipboardFormatNameW(format, name, 64) <= 0) return false;
    for (const wchar_t* mark : marks)
        if (lstrcmpiW(name, mark) == 0) return true;
    return false;
}

// One line per format of the content: number, name, data size and a hash of
// the data.
void DumpFormats() {
    // Enumeration starts with 0 and ends when 0 comes back. It also lists formats Windows can
    // convert to, so text stored only as CF_UNICODETEXT shows up as CF_TEXT too.
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
        if (IsHistoryMark(format)) continue;
        HANDLE data = GetClipboardData(format);
        size_t size = 0;
        uint64_t hash = 0;
        // A format whose data can't be had still gets its line, with size 0 and hash 0.
        if (!data) {
        } else if (format == CF_BITMAP) {
            hash = BitmapHash(static_cast<HBITMAP>(data), size);
        } else if (format == CF_ENHMETAFILE) {
            // The first call, without a buffer, returns the number of bytes needed, and the second
            // fills them in.
            std::vector<BYTE> bits(GetEnhMetaFileBits(static_cast<HENHMETAFILE>(data), 0, nullptr));
            size = GetEnhMetaFileBits(static_cast<HENHMETAFILE>(data), static_cast<UINT>(bits.size()), bits.data());
            hash = Fnv1a(bits.data(), size);
        } else if (format == CF_PALETTE || format == CF_METAFILEPICT) {
            // Compared by presence only.
        } else if (const void* bytes = GlobalLock(data)) {
            size = GlobalSize(data);
            hash = Fnv1a(bytes, size);
            GlobalUnlock(data);
        }
        wchar_t line[400];
        swprintf(line, 400, L"%u %ls %zu %016llx", format, FormatName(format).c_str(), size,
                 static_cast<unsigned long long>(hash));
        PrintLine(line);
    }
}

}  // namespace

// A megabyte of text that is no valid Shift-JIS, in several flavours.
std::string GarbageBytes(const std::wstring& kind) {
    const size_t size = 1024 * 1024;
    std::string bytes;
    bytes.reserve(size + 1);
    uint32_t seed = 12345;
    // The seed is fixed, so each kind gives the same bytes in every run. Bits 16 to 23 are taken
    // because the low bits of such a generator repeat after a short cycle.
    auto next = [&] { seed = seed * 1103515245u + 12345u; return static_cast<unsigned char>(seed >> 16); };
    if (kind == L"key") {
        // A first line of 18 letters and then 字 (0x8E 0x9A) again and again:
        // byte 19 is the second half of 字 and only looks like a lead byte.
        bytes.assign(18, 'a');
        while (bytes.size() < 400) bytes += "\x8E\x9A";
        // 18 letters and 191 pairs make exactly 400 bytes, so the tab follows a whole pair.
        bytes += '\t';
    }
    if (kind == L"lead") {
        // Lead bytes without trail bytes and pairs with impossible trails.
        static const char pieces[] = "\x81\x20\x9F\x7F\xE0\xFC\xFD\x81";
        while (bytes.size() < size) bytes.append(pieces, sizeof pieces - 1);
    }
    if (bytes.empty()) bytes = "\xFF\x80\xA0\xFD";  // never starts with a line break
    // The lead kind is full already, as 131072 pieces of 8 bytes make the megabyte. The key kind
    // gets its remainder here, and an unknown kind nearly everything.
    while (bytes.size() < size) {
        unsigned char b = next();
        bytes += static_cast<char>(b ? b : 0xFF);  // no NUL: the whole megabyte counts as text
    }
    bytes.resize(size);
    return bytes;
}

// Returns -1 for a name that isn't one of its own, before touching the clipboard.
int ClipboardCommand(const std::wstring& name, const Args& args) {
    if (name != L"clip-set-multi" && name != L"clip-set-text" && name != L"clip-text" && name != L"clip-dump" &&
        name != L"clip-empty" && name != L"clip-garbage" && name != L"clip-marks" && name != L"clip-set-dib")
        return -1;
    if ((name == L"clip-set-text" || name == L"clip-garbage" || name == L"clip-set-dib") && args.empty())
        return ProbeUsage;
    ClipboardSession session;
    if (!session.ok) return ProbeNo;

    if (name == L"clip-dump") {
        DumpFormats();
        return ProbeOk;
    }
    if (name == L"clip-marks") {
        int marks = 0;
        for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format))
            marks += IsHistoryMark(format) ? 1 : 0;
        PrintLine(std::to_wstring(marks));
        return ProbeOk;
    }
    if (name == L"clip-text") {
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        const auto* text = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
        if (!text) return ProbeNo;
        // The length is bounded by the block's size, so text without a terminating null isn't read
        // past its end.
        PrintLine(std::wstring(text, wcsnlen(text, GlobalSize(data) / sizeof(wchar_t))));
        GlobalUnlock(data);
        return ProbeOk;
    }
    if (!EmptyClipboard()) return ProbeNo;
    if (name == L"clip-empty") return ProbeOk;
    if (name == L"clip-set-text") return SetText(args[0]) ? ProbeOk : ProbeNo;
    if (name == L"clip-set-dib") {
        // A 32-bit picture of about that many megabytes, as a scanner leaves it.
        long megabytes = 0;
        if (!ParseInt(args[0], megabytes) || megabytes <= 0) return ProbeUsage;
        const LONG width = 2048;
        // A row takes 2048 * 4 = 8192 bytes, which makes 128 rows per megabyte: an argument of 10
        // gives a height of 1280.
        std::vector<BYTE> dib = PatternDib(width, static_cast<LONG>(megabytes * 1024 * 1024 / (width * 4)));
        HGLOBAL block = BlockOf(dib.data(), dib.size());
        return block && SetClipboardData(CF_DIB, block) ? ProbeOk : ProbeNo;
    }
    if (name == L"clip-garbage") {
        std::string bytes = GarbageBytes(args[0]);
        return SetClipboardData(CF_TEXT, BlockOf(bytes.c_str(), bytes.size() + 1)) ? ProbeOk : ProbeNo;
    }
    // clip-set-multi: text, a format of our own, a bitmap and a metafile.
    std::vector<unsigned char> own(300);
    // The values wrap at a byte: index 36 gives 255 and index 37 gives 262 - 256 = 6.
    for (size_t i = 0; i < own.size(); ++i) own[i] = static_cast<unsigned char>(i * 7 + 3);
    bool ok = SetText(L"元のクリップボード\r\n二行目");
    // The call stands before "&& ok" so that the remaining formats are still placed when an
    // earlier one failed.
    ok = SetClipboardData(RegisterClipboardFormatW(kProbeFormatName), BlockOf(own.data(), own.size())) && ok;
    ok = SetClipboardData(CF_BITMAP, PatternBitmap()) && ok;
    ok = SetClipboardData(CF_ENHMETAFILE, PatternMetafile()) && ok;
    return ok ? ProbeOk : ProbeNo;
}
