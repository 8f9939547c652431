#include "convert/paste_offer_win32.h"

#include <utility>

#include "convert/clipboard_win32.h"

namespace {

const wchar_t kOwnerClass[] = L"YomixPasteOffer";

ATOM RegisterOwnerClass(WNDPROC proc) {
    static const ATOM atom = [proc] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kOwnerClass;
        return RegisterClassExW(&wc);
    }();
    return atom;
}

// The process of the program that has the clipboard open to read, or 0 when
// it opened it without a window.
DWORD ReaderProcess() {
    HWND reader = GetOpenClipboardWindow();
    DWORD process = 0;
    if (reader) GetWindowThreadProcessId(reader, &process);
    return process;
}

}  // namespace

PasteOffer::PasteOffer(std::wstring text, DWORD editorProcess) : text_(std::move(text)), editorProcess_(editorProcess) {
    if (!RegisterOwnerClass(Proc)) return;
    owner_ = CreateWindowExW(0, kOwnerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                             this);
}

PasteOffer::~PasteOffer() {
    if (owner_) DestroyWindow(owner_);
}

bool PasteOffer::Place(DWORD patienceMs, bool delayed) {
    if (!owner_ || !OpenClipboardWithin(patienceMs, owner_)) return false;
    bool placed = false;
    if (!EmptyClipboard()) {
    } else if (!delayed) {
        HGLOBAL block = WideTextBlock(text_);
        placed = block && SetClipboardData(CF_UNICODETEXT, block);
        if (block && !placed) GlobalFree(block);
    } else {
        // A delayed format is announced with no data; whether it took shows on the clipboard.
        SetClipboardData(CF_UNICODETEXT, nullptr);
        placed = IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
    }
    if (placed) MarkForHistoryTools();
    CloseClipboard();
    return placed;
}

void PasteOffer::Render() {
    const DWORD reader = ReaderProcess();
    // A reader without a window cannot be told apart: it may be the editor.
    const bool editor = reader == 0 || reader == editorProcess_;
    if (phase_ == Phase::Withdrawn) {
        if (editor) askedLate_ = true;
        return;
    }
    if (!editor) {
        if (phase_ == Phase::Serving) askedByOthers_ = true;
        return;
    }
    // Before the key, the editor reads only because the clipboard changed.
    if (phase_ != Phase::Serving) return;
    // The clipboard is open for the reader; the data goes on without opening it.
    if (HGLOBAL block = WideTextBlock(text_)) {
        if (SetClipboardData(CF_UNICODETEXT, block))
            readByEditor_ = true;
        else
            GlobalFree(block);
    }
}

LRESULT CALLBACK PasteOffer::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<PasteOffer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_RENDERFORMAT:
        if (self && wParam == CF_UNICODETEXT) self->Render();
        return 0;
    case WM_RENDERALLFORMATS:
        // The offer ends with its window: nothing stays behind on the clipboard.
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
