// The pixels of a bitmap as a clipboard reader sees them: 32-bit values, top
// row first, and a large picture as a scanner leaves it. Shared by the probe
// and the window tests.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

inline BITMAPINFO TopDown32BitInfo(LONG width, LONG height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Empty when the handle is no bitmap.
inline std::vector<uint32_t> BitmapPixels32(HBITMAP bitmap, BITMAP& bm) {
    bm = BITMAP{};
    if (!GetObjectW(bitmap, sizeof bm, &bm)) return {};
    BITMAPINFO info = TopDown32BitInfo(bm.bmWidth, bm.bmHeight);
    std::vector<uint32_t> pixels(static_cast<size_t>(bm.bmWidth) * static_cast<size_t>(bm.bmHeight));
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// A packed 32-bit device-independent bitmap (header, then pixels of a
// pattern), as CF_DIB holds it.
inline std::vector<BYTE> PatternDib(LONG width, LONG height) {
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    BITMAPINFO info = TopDown32BitInfo(width, height);
    info.bmiHeader.biHeight = height;
    std::memcpy(dib.data(), &info.bmiHeader, sizeof info.bmiHeader);
    for (size_t i = sizeof(BITMAPINFOHEADER); i < dib.size(); ++i) dib[i] = static_cast<BYTE>((i * 2654435761u) >> 24);
    return dib;
}
