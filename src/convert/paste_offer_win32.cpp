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

}  // namespace

PasteOffer::PasteOffer(std::wstring text) : text_(std::move(text)) {
    if (!RegisterOwnerClass(Proc)) return;
    owner_ = CreateWindowExW(0, kOwnerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                             this);
}

PasteOffer::~PasteOffer() {
    if (owner_) DestroyWindow(owner_);
}

bool PasteOffer::Place(DWORD patienceMs) {
    if (!owner_ || !OpenClipboardWithin(patienceMs, owner_)) return false;
    // A delayed format is announced with no data; whether it took shows on the clipboard.
    bool placed = EmptyClipboard() && (SetClipboardData(CF_UNICODETEXT, nullptr), true) &&
                  IsClipboardFormatAvailable(CF_UNICODETEXT);
    CloseClipboard();
    return placed;
}

bool PasteOffer::ReadAndClosed() const { return rendered_ && GetOpenClipboardWindow() == nullptr; }

LRESULT CALLBACK PasteOffer::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<PasteOffer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_RENDERFORMAT:
        // The clipboard is open for the reader; the data goes on without opening it.
        if (self && wParam == CF_UNICODETEXT) {
            if (HGLOBAL block = WideTextBlock(self->text_)) {
                if (SetClipboardData(CF_UNICODETEXT, block))
                    self->rendered_ = true;
                else
                    GlobalFree(block);
            }
        }
        return 0;
    case WM_RENDERALLFORMATS:
        // The offer ends with its window: nothing stays behind on the clipboard.
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
