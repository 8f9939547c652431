// The saved window placement (app/placement.h) on a real window, through the
// platform's placement record.
#pragma once

#include <windows.h>

#include <string_view>

// Writes the window's normal rectangle and maximised state into the INI file
// (the default section when section is null); true when all five keys were
// written.
bool SavePlacementWin(std::string_view iniPath, HWND window, const char* section = nullptr);

// Fills placement with the window's current placement changed as the saved
// keys say (LoadPlacement); true when all five keys were present.
bool LoadPlacementWin(std::string_view iniPath, HWND window, const char* section, bool minimised, bool hidden,
                      WINDOWPLACEMENT& placement);

// Loads and sets the placement, in every case; returns what loading returned.
bool ApplyPlacementWin(std::string_view iniPath, HWND window, const char* section, bool minimised, bool hidden);
