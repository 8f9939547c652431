// Window handles travel through the shared block as 32-bit values (a window
// handle's significant bits fit 32 bits in both 32- and 64-bit processes).
#pragma once

#include <windows.h>

#include <cstdint>

inline HWND HwndFromShared(uint32_t v) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(v)); }
inline uint32_t HwndToShared(HWND h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }
