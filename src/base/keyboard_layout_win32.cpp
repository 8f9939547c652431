// Windows side of the keyboard-layout seam: the active layout's scan code.
#include "base/keyboard_layout.h"

#include <windows.h>

uint32_t MapVkToScanCode(uint32_t vk) { return MapVirtualKeyW(vk, MAPVK_VK_TO_VSC); }
