#include "base/dpi_win32.h"

namespace {

// Windows 10 1607 and later; looked up at run time so that the program still
// starts where user32 does not have them.
using DpiForWindowFn = UINT(WINAPI*)(HWND);
using DpiForSystemFn = UINT(WINAPI*)();
using ParametersForDpiFn = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);

template <typename Fn>
Fn User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : BaseDpi;
}

}  // namespace

int SystemDpi() {
    static const DpiForSystemFn forSystem = User32Function<DpiForSystemFn>("GetDpiForSystem");
    if (forSystem) {
        UINT dpi = forSystem();
        if (dpi > 0) return static_cast<int>(dpi);
    }
    return ScreenDpi();
}

int WindowDpi(HWND window) {
    static const DpiForWindowFn forWindow = User32Function<DpiForWindowFn>("GetDpiForWindow");
    if (window && forWindow) {
        UINT dpi = forWindow(window);
        if (dpi > 0) return static_cast<int>(dpi);
    }
    return SystemDpi();
}

bool IconTitleFontForDpi(int dpi, LOGFONTW& font) {
    static const ParametersForDpiFn forDpi = User32Function<ParametersForDpiFn>("SystemParametersInfoForDpi");
    if (forDpi && forDpi(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0, static_cast<UINT>(dpi))) return true;
    // Without the per-DPI call the system answers at its own DPI.
    if (!SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0)) return false;
    font.lfHeight = RescaleDpi(font.lfHeight, SystemDpi(), dpi);
    return true;
}
