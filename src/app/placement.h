// The main window's position, size and maximised state kept in the INI file
// between runs: the arithmetic on a model of the platform's placement record,
// and the five keys that hold it. Portable; placement_win32.h applies it to a
// real window.
#pragma once

#include <string_view>

#include "base/geometry.h"

// The values of the platform's placement record that the saved placement
// reads and sets (show commands and flags as Win32 numbers them).
enum : unsigned {
    PlacementShowHide = 0,
    PlacementShowMinimized = 2,
    PlacementShowMaximized = 3,
    PlacementShowRestore = 9,
    PlacementRestoreToMaximized = 2,  // flag: a minimised window restores to maximised
};

struct PlacementRecord {
    unsigned flags = 0;
    unsigned showCmd = 0;
    ScreenRect normal{};  // the restored rectangle
};

// A key read as this value, or absent (it is the default), counts as missing.
enum : int { PlacementMissing = 32768 };

// Left and Top are pixels of the desktop, whose layout does not change with
// the display's scale; Width and Height are kept at 96 DPI and scaled to the
// window's DPI (dpi), so that the window keeps its size against its text
// when the scale changes between runs. At 96 DPI all five are the pixels of
// the placement record, as files written before scaling have them.

// Writes Left, Top, Width, Height and Maximized into the section (the
// default section when null), in this order, stopping at the first that
// cannot be written; true when all five were written.
bool SavePlacement(std::string_view iniPath, const char* section, const PlacementRecord& record, int dpi = 96);

// record holds the window's current placement. When all five keys are
// present: the saved rectangle, clamped to the work area, becomes the normal
// rectangle, and the show command is hide (hidden set), else minimised
// (minimised set, restoring to maximised when it was maximised), else
// maximised or restored as saved; returns true. Otherwise only a minimised
// flag has an effect, making the show command minimised; returns false.
bool LoadPlacement(std::string_view iniPath, const char* section, bool minimised, bool hidden,
                   const ScreenRect& workArea, PlacementRecord& record, int dpi = 96);
