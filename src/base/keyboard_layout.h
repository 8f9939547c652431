// Keyboard-layout seam: the set-1 scan code the keyboard reports for a
// virtual key. Windows asks the active layout; the host uses a fixed table.
#pragma once

#include <cstdint>

// 0 when the layout has no key for vk.
uint32_t MapVkToScanCode(uint32_t vk);
