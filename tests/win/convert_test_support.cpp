#include "convert_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

#include "convert/clipboard_win32.h"

#include "../probe/bitmap_pixels_win32.h"

namespace converttest {

namespace {

constexpr UINT kKeyStateQuery = WM_APP + 40;
constexpr UINT kQuit = WM_APP + 41;
constexpr UINT kApplyModes = WM_APP + 42;
const wchar_t kEditorClass[] = L"YomixConvertTestEditor";

// GetKeyState describes the calling thread's own input state, so this tells what the editor sees
// only when it runs on the editor's thread. The high bit means down; the low bit is the toggle
// state and is masked off.
bool Pressed(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// SetClipboardData wants movable memory. The caller owns the block until the clipboard accepts it;
// a failed allocation gives null.
HGLOBAL BlockOf(const void* data, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block) {
        std::memcpy(GlobalLock(block), data, size);
        GlobalUnlock(block);
    }
    return block;
}

std::wstring ReadUnicodeText() {
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto* text = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
    if (!text) return {};
    // GlobalSize may exceed the size asked for, so the length stops at the terminator, or at the
    // end of the block if there is none.
    std::wstring out(text, wcsnlen(text, GlobalSize(data) / sizeof(wchar_t)));
    GlobalUnlock(data);
    return out;
}

std::vector<BYTE> BitmapPixels(HBITMAP bitmap) {
    BITMAP bm{};
    std::vector<uint32_t> pixels = BitmapPixels32(bitmap, bm);
    const BYTE* p = reinterpret_cast<const BYTE*>(pixels.data());
    return std::vector<BYTE>(p, p + pixels.size() * sizeof(uint32_t));
}

// Call with the clipboard open; the handle stays the clipboard's and is not freed here. Bitmaps,
// enhanced metafiles and palettes are GDI handles, not global memory, so they must branch off
// before the GlobalLock at the end.
std::vector<BYTE> FormatBytes(UINT format, HANDLE data) {
    std::vector<BYTE> bytes;
    if (format == CF_BITMAP) return BitmapPixels(static_cast<HBITMAP>(data));
    if (format == CF_ENHMETAFILE) {
        auto emf = static_cast<HENHMETAFILE>(data);
        // With a null buffer the call returns the size needed; the second call fills the buffer.
        bytes.resize(GetEnhMetaFileBits(emf, 0, nullptr));
        GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
        return bytes;
    }
    if (format == CF_METAFILEPICT) {
        auto* pict = static_cast<METAFILEPICT*>(GlobalLock(data));
        if (!pict) return bytes;
        bytes.resize(GetMetaFileBitsEx(pict->hMF, 0, nullptr));
        GetMetaFileBitsEx(pict->hMF, static_cast<UINT>(bytes.size()), bytes.data());
        // The block ends in a metafile handle, whose value says nothing about the picture. So just
        // the three LONGs before it, 12 bytes, go in front of the metafile's own bits.
        const BYTE* head = reinterpret_cast<const BYTE*>(&pict->mm);
        bytes.insert(bytes.begin(), head, head + 3 * sizeof(LONG));  // mm, xExt, yExt
        GlobalUnlock(data);
        return bytes;
    }
    // A palette shows up in a snapshot by its format number alone.
    if (format == CF_PALETTE) return bytes;
    if (const BYTE* p = static_cast<const BYTE*>(GlobalLock(data))) {
        bytes.assign(p, p + GlobalSize(data));
        GlobalUnlock(data);
    }
    return bytes;
}

// Each channel depends on the position, so a shifted or mirrored copy differs: pixel (5, 3) is
// RGB(50, 60, 48). The largest values are 230, 180 and 248, so no channel wraps. The caller owns
// the bitmap.
HBITMAP MakeBitmap() {
    HDC screen = GetDC(nullptr);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would give a
    // monochrome result.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 24, 10);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 24; ++x) SetPixel(dc, x, y, RGB(x * 10, y * 20, (x ^ y) * 8));
    // The bitmap must leave the DC before it can be handed to the clipboard.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// Returns its argument so that creating, drawing and closing nest in one expression, for both
// kinds of metafile.
HDC StartMetafileDrawing(HDC dc) {
    MoveToEx(dc, 3, 4, nullptr);
    LineTo(dc, 40, 17);
    Rectangle(dc, 2, 2, 9, 12);
    return dc;
}

}  // namespace

// Waits for Run to signal that window_ is set, which is why window() can read it without the lock.
FakeEditor::FakeEditor(bool visible) {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread(&FakeEditor::Run, this, ready, visible);
    WaitForSingleObject(ready, 10000);
    CloseHandle(ready);
}

FakeEditor::~FakeEditor() {
    FinishLater();
    PostMessageW(window_, kQuit, 0, 0);
    thread_.join();
}

void FakeEditor::FinishLater() {
    std::vector<std::thread> later;
    {
        std::lock_guard<std::mutex> hold(lock_);
        later.swap(later_);
    }
    for (std::thread& t : later) t.join();
}

void FakeEditor::Run(HANDLE ready, bool visible) {
    static ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kEditorClass;
        return RegisterClassExW(&wc);
    }();
    (void)atom;
    // A visible one is shown without being activated, as an editor behind
    // another window: it paints but never takes the foreground.
    window_ = visible ? CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kEditorClass, L"Fake - Editor",
                                        WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), this)
                      : CreateWindowExW(0, kEditorClass, L"Fake - Editor", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                        nullptr, nullptr, GetModuleHandleW(nullptr), this);
    SetEvent(ready);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == kQuit) break;
        if (msg.message == WM_KEYDOWN) {
            EditorModes modes;
            {
                std::lock_guard<std::mutex> hold(lock_);
                modes = modes_;
            }
            if (modes.keyDelay > 0 && (modes.delayedKey == 0 || modes.delayedKey == msg.wParam)) Sleep(modes.keyDelay);
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    RemoveClipboardFormatListener(window_);
    DestroyWindow(window_);
}

LRESULT CALLBACK FakeEditor::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<FakeEditor*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_KEYDOWN:
        self->HandleKey(wParam, lParam);
        return 0;
    case WM_CHAR:
        if (wParam >= 0x20) {
            std::lock_guard<std::mutex> hold(self->lock_);
            self->typed_ += static_cast<wchar_t>(wParam);
            self->undoBefore_ = self->before_;
            self->undoSelection_ = self->selection_;
            self->undoAfter_ = self->after_;
            self->before_ += static_cast<wchar_t>(wParam);
            self->selection_.clear();
        }
        return 0;
    case WM_CLIPBOARDUPDATE:
        self->ReadUpdate();
        return 0;
    case kApplyModes:
        if (wParam)
            AddClipboardFormatListener(window);
        else
            RemoveClipboardFormatListener(window);
        return 0;
    case kKeyStateQuery:
        return (Pressed(VK_SHIFT) ? 1 : 0) | (Pressed(VK_CONTROL) ? 2 : 0) | (Pressed(VK_MENU) ? 4 : 0) |
               (Pressed(static_cast<int>(wParam)) ? 8 : 0);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void FakeEditor::HandleKey(WPARAM vk, LPARAM lParam) {
    SeenKey seen{vk, lParam, Pressed(VK_SHIFT), Pressed(VK_CONTROL), Pressed(VK_MENU), Pressed(static_cast<int>(vk))};
    std::unique_lock<std::mutex> hold(lock_);
    keys_.push_back(seen);
    if (!seen.ctrl || seen.shift || seen.alt) return;
    const EditorModes modes = modes_;
    if (vk == 'C' || vk == 'X') {
        const bool cut = vk == 'X';
        hold.unlock();
        if (modes.copyLater == 0) {
            Copy(cut);
            return;
        }
        std::lock_guard<std::mutex> again(lock_);
        later_.emplace_back([this, cut, delay = modes.copyLater] {
            Sleep(delay);
            Copy(cut);
        });
    } else if (vk == 'V' && modes.readsPaste) {
        hold.unlock();
        if (modes.pasteLater == 0) {
            Paste();
            return;
        }
        std::lock_guard<std::mutex> again(lock_);
        later_.emplace_back([this, delay = modes.pasteLater] {
            Sleep(delay);
            Paste();
        });
    } else if (vk == 'Z') {
        before_ = undoBefore_;
        selection_ = undoSelection_;
        after_ = undoAfter_;
    }
}

// As an edit control does: one try at the clipboard, and a cut takes the
// text whether the copy worked or not.
void FakeEditor::Copy(bool cut) {
    std::wstring selection;
    DWORD holdOpen = 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        selection = selection_;
        holdOpen = modes_.holdOpen;
    }
    if (OpenClipboard(window_)) {
        EmptyClipboard();
        if (!selection.empty())
            SetClipboardData(CF_UNICODETEXT, BlockOf(selection.c_str(), (selection.size() + 1) * sizeof(wchar_t)));
        if (holdOpen) Sleep(holdOpen);
        CloseClipboard();
    }
    if (cut) {
        std::lock_guard<std::mutex> hold(lock_);
        undoBefore_ = before_;
        undoSelection_ = selection_;
        undoAfter_ = after_;
        selection_.clear();
    }
}

void FakeEditor::Paste() {
    DWORD holdOpen = 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        holdOpen = modes_.holdOpen;
    }
    if (!OpenClipboard(window_)) return;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    std::wstring text = ReadUnicodeText();
    if (holdOpen) Sleep(holdOpen);
    CloseClipboard();
    std::lock_guard<std::mutex> hold(lock_);
    pasted_ += text;
    if (!data) return;
    undoBefore_ = before_;
    undoSelection_ = selection_;
    undoAfter_ = after_;
    before_ += text;
    selection_.clear();
}

void FakeEditor::ReadUpdate() {
    DWORD busy = 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!modes_.readsUpdates) return;
        busy = modes_.updateBusy;
    }
    if (!OpenClipboard(window_)) return;
    GetClipboardData(CF_UNICODETEXT);
    if (busy) Sleep(busy);
    CloseClipboard();
    ++updatesRead_;
}

void FakeEditor::SetDocument(const std::wstring& before, const std::wstring& selection, const std::wstring& after) {
    std::lock_guard<std::mutex> hold(lock_);
    before_ = undoBefore_ = before;
    selection_ = undoSelection_ = selection;
    after_ = undoAfter_ = after;
}

std::wstring FakeEditor::Text() {
    std::lock_guard<std::mutex> hold(lock_);
    return before_ + selection_ + after_;
}

void FakeEditor::SetModes(const EditorModes& modes) {
    bool listen = false, listened = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        listened = modes_.readsUpdates;
        modes_ = modes;
        listen = modes.readsUpdates;
    }
    if (listen != listened) SendMessageW(window_, kApplyModes, listen ? 1 : 0, 0);
}

void FakeEditor::SetKeyDelay(DWORD ms) {
    std::lock_guard<std::mutex> hold(lock_);
    modes_.keyDelay = ms;
}

void FakeEditor::SetReadsPaste(bool reads) {
    std::lock_guard<std::mutex> hold(lock_);
    modes_.readsPaste = reads;
}

std::wstring FakeEditor::Pasted() {
    std::lock_guard<std::mutex> hold(lock_);
    return pasted_;
}

std::wstring FakeEditor::Typed() {
    std::lock_guard<std::mutex> hold(lock_);
    return typed_;
}

int FakeEditor::UpdatesRead() { return updatesRead_; }

void FakeEditor::Forget() {
    std::lock_guard<std::mutex> hold(lock_);
    keys_.clear();
    pasted_.clear();
    typed_.clear();
}

std::vector<SeenKey> FakeEditor::Keys() {
    std::lock_guard<std::mutex> hold(lock_);
    return keys_;
}

// SendMessageW runs Proc on the editor's thread and waits for it, so the answer is that thread's
// key state, not the caller's.
SeenKey FakeEditor::KeyStateNow(WPARAM vk) {
    auto bits = SendMessageW(window_, kKeyStateQuery, vk, 0);
    return {vk, 0, (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
}

// The clipboard can be held by one opener at a time, so this waits out other programs: 300 tries
// 10 ms apart, about three seconds. After true the caller must close it.
bool OpenClipboardPatiently() {
    for (int i = 0; i < 300; ++i) {
        if (OpenClipboard(nullptr)) return true;
        Sleep(10);
    }
    return false;
}

// Formats that the system can synthesize are listed too. One without data keeps its place with
// empty bytes. An empty result means either an empty clipboard or one that could not be opened.
std::vector<ClipboardFormatData> SnapshotClipboard() {
    std::vector<ClipboardFormatData> formats;
    if (!OpenClipboardPatiently()) return formats;
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
        HANDLE data = GetClipboardData(format);
        formats.push_back({format, data ? FormatBytes(format, data) : std::vector<BYTE>{}});
    }
    CloseClipboard();
    return formats;
}

namespace {

struct DialogSearch {
    HWND found = nullptr;
};

BOOL CALLBACK FindOwnDialog(HWND window, LPARAM param) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t cls[16] = L"";
    GetClassNameW(window, cls, 16);
    wchar_t title[32] = L"";
    GetWindowTextW(window, title, 32);
    std::wstring text = title;
    bool rubyDialog = text.size() > 2 && text.compare(text.size() - 2, 2, L"入力") == 0;
    if (pid == GetCurrentProcessId() && lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(window) && rubyDialog) {
        reinterpret_cast<DialogSearch*>(param)->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

void WaitForSessionEnd() {
    for (int i = 0; i < 1500; ++i) {
        if (g_app.idle == 1 && WaitForSingleObject(g_app.clipboardMutex, 0) == WAIT_OBJECT_0) {
            ReleaseMutex(g_app.clipboardMutex);
            return;
        }
        Sleep(10);
    }
    ADD_FAILURE() << "the session did not end";
}

bool NothingPressed(FakeEditor& editor) {
    for (WPARAM vk : {WPARAM('C'), WPARAM('X'), WPARAM('V'), WPARAM('Z')}) {
        SeenKey now = editor.KeyStateNow(vk);
        if (now.ctrl || now.alt || now.shift || now.key) return false;
    }
    return true;
}

HWND FindRubyDialog() {
    DialogSearch search;
    EnumWindows(FindOwnDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForRubyDialog() {
    for (int i = 0; i < 500; ++i) {
        if (HWND found = FindRubyDialog()) return found;
        Sleep(10);
    }
    return nullptr;
}

std::vector<ClipboardFormatData> UserContent(std::vector<ClipboardFormatData> formats) {
    std::erase_if(formats, [](const ClipboardFormatData& f) { return IsHistoryMark(f.format); });
    return formats;
}

bool UserClipboardBack(const std::vector<ClipboardFormatData>& before) {
    return UserContent(SnapshotClipboard()) == UserContent(before);
}

ProbeProgram::ProbeProgram(const std::wstring& arguments) {
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring exe = path;
    exe = exe.substr(0, exe.find_last_of(L"\\/") + 1) + L"yomix_probe.exe";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE write = nullptr;
    if (!CreatePipe(&output_, &write, &inherit, 0)) return;
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = write;
    PROCESS_INFORMATION info{};
    std::wstring command = L"\"" + exe + L"\" " + arguments;
    if (CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
        process_ = info.hProcess;
        CloseHandle(info.hThread);
    }
    CloseHandle(write);
}

ProbeProgram::~ProbeProgram() {
    if (process_) {
        TerminateProcess(process_, 0);
        WaitForSingleObject(process_, 5000);
        CloseHandle(process_);
    }
    if (output_) CloseHandle(output_);
}

void ProbeProgram::Drain(DWORD ms) {
    DWORD start = GetTickCount();
    for (;;) {
        DWORD available = 0;
        if (output_ && PeekNamedPipe(output_, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            std::string chunk(available, '\0');
            DWORD got = 0;
            if (ReadFile(output_, chunk.data(), available, &got, nullptr)) pending_.append(chunk, 0, got);
            for (size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1))
                lines_.push_back(pending_.substr(0, end));
        }
        if (read_ < lines_.size() || GetTickCount() - start >= ms) return;
        Sleep(5);
    }
}

std::string ProbeProgram::Line(DWORD ms) {
    Drain(ms);
    return read_ < lines_.size() ? lines_[read_++] : std::string();
}

std::vector<std::string> ProbeProgram::Lines() {
    Drain(0);
    return lines_;
}

// Once the call succeeds the block belongs to the system and must not be freed.
void PutBlock(UINT format, const void* data, size_t size) { SetClipboardData(format, BlockOf(data, size)); }

void PutUnicodeText(const std::wstring& text) {
    if (!OpenClipboardPatiently()) return;
    EmptyClipboard();
    PutBlock(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    CloseClipboard();
}

void PutSeveralFormats() {
    if (!OpenClipboardPatiently()) return;
    EmptyClipboard();
    const std::wstring text = L"ユーザーの文章\r\n二行目";
    PutBlock(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    std::vector<BYTE> own(777);
    for (size_t i = 0; i < own.size(); ++i) own[i] = static_cast<BYTE>(i * 31 + 7);
    PutBlock(RegisterClipboardFormatW(L"YomixConvertTestFormat"), own.data(), own.size());
    SetClipboardData(CF_BITMAP, MakeBitmap());
    SetClipboardData(CF_ENHMETAFILE, CloseEnhMetaFile(StartMetafileDrawing(CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr))));
    CloseClipboard();
}

AppStateScope::AppStateScope() {
    saved_.instance = g_app.instance;
    saved_.shared = g_app.shared;
    saved_.tlsSlot = g_app.tlsSlot;
    saved_.clipboardMutex = g_app.clipboardMutex;
    saved_.mainWindow = g_app.mainWindow;
    saved_.listView = g_app.listView;
    saved_.store = g_app.store;
    savedSettings_ = g_settings;

    block.copyKey = {'C', KeyModCtrl};
    block.cutKey = {'X', KeyModCtrl};
    block.pasteKey = {'V', KeyModCtrl};
    block.undoKey = {'Z', KeyModCtrl};
    g_app.instance = GetModuleHandleW(nullptr);
    // Points into this object, so no conversion may still be running when the scope ends.
    g_app.shared = &block;
    g_app.tlsSlot = TlsAlloc();
    g_app.clipboardMutex = CreateMutexW(nullptr, FALSE, nullptr);
    g_app.idle = 1;
    g_app.mainWindow = nullptr;
    g_app.listView = nullptr;
    g_app.store = CreateEntryStore(100, 50, StoreCallbacks{});
    g_settings = Settings{};
    g_settings.keyDownWait = 20;
}

// The scope's own store, mutex and TLS slot are reachable only through g_app, so they are released
// before the saved values overwrite them.
AppStateScope::~AppStateScope() {
    DestroyEntryStore(g_app.store);
    CloseHandle(g_app.clipboardMutex);
    TlsFree(g_app.tlsSlot);
    g_app.instance = saved_.instance;
    g_app.shared = saved_.shared;
    g_app.tlsSlot = saved_.tlsSlot;
    g_app.clipboardMutex = saved_.clipboardMutex;
    g_app.idle = 1;
    g_app.mainWindow = saved_.mainWindow;
    g_app.listView = saved_.listView;
    g_app.store = saved_.store;
    g_settings = savedSettings_;
}

}  // namespace converttest
