// How the hook library and the program read and write the shared block's
// window handles. A handle travels as a 32-bit value (Windows keeps window
// handles within 32 bits so that 32- and 64-bit programs can share them); the
// dialog and owner tables are changed with interlocked operations only, since
// both sides change them at any moment.
#pragma once

#include <windows.h>

#include <cstdint>

inline HWND HwndFromShared(uint32_t v) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(v)); }
inline uint32_t HwndToShared(HWND h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }

// Slot i of the dialog or owner table, for the Interlocked functions.
inline volatile LONG* SharedSlot(uint32_t* table, uint32_t i) { return reinterpret_cast<volatile LONG*>(&table[i]); }
