// The about box (command IDM_ABOUT): description, version and legal notice
// from the program's own version resource.
#pragma once

#include <windows.h>

#include <string>

#include "app/version_info_win32.h"

// Runs the box modally over owner.
void ShowAboutBox(HWND owner);

// The box's text from a version resource: description, two blanks, "Version"
// and the version, an empty line, the legal notice. Shift-JIS.
std::string AboutText(const VersionInfo& info);
