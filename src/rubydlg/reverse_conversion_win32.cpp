// The input method's reverse conversion: for a text, the readings from which
// the input method would have converted it. The text crosses into UTF-16 and
// the readings come back through code page 932 explicitly, whatever the
// system's own code page is.
#include "rubydlg/reverse_conversion_win32.h"

#include <imm.h>

#include <vector>

#include "text/wintext_win32.h"

namespace {

// The window's input context; when it has none, one is made and associated
// with it, and stays so (it is not released).
struct InputContext {
    HWND window;
    HIMC context;
    bool taken;  // from ImmGetContext, to be released
    explicit InputContext(HWND w) : window(w), context(ImmGetContext(w)), taken(context != nullptr) {
        if (!context) {
            context = ImmCreateContext();
            if (context) ImmAssociateContext(window, context);
        }
    }
    ~InputContext() {
        if (taken) ImmReleaseContext(window, context);
    }
    InputContext(const InputContext&) = delete;
    InputContext& operator=(const InputContext&) = delete;
};

void ImeReadings(void* window, std::string_view text, std::vector<std::string>& out) {
    InputContext ime(static_cast<HWND>(window));
    HKL layout = GetKeyboardLayout(0);
    std::wstring wide = ToWide(text);
    DWORD size = ImmGetConversionListW(layout, ime.context, wide.c_str(), nullptr, 0, GCL_REVERSECONVERSION);
    if (size < sizeof(CANDIDATELIST)) return;
    std::vector<unsigned char> buffer(size);
    auto* list = reinterpret_cast<CANDIDATELIST*>(buffer.data());
    if (ImmGetConversionListW(layout, ime.context, wide.c_str(), list, size, GCL_REVERSECONVERSION) == 0) return;
    size_t end = list->dwSize < size ? list->dwSize : size;
    size_t offsets = (end - offsetof(CANDIDATELIST, dwOffset)) / sizeof(DWORD);
    for (DWORD i = 0; i < list->dwCount && i < offsets; ++i) {
        size_t at = list->dwOffset[i];
        if (at >= end) continue;
        const wchar_t* reading = reinterpret_cast<const wchar_t*>(buffer.data() + at);
        size_t units = 0;
        while (at + (units + 1) * sizeof(wchar_t) <= end && reading[units]) ++units;
        out.push_back(ToSjis(std::wstring_view(reading, units)));
    }
}

}  // namespace

ReadingService ImeReadingService(HWND window) { return ReadingService{&ImeReadings, window}; }
