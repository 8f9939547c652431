// The help command (IDM_HELP, F1): the help file beside the executable,
// opened by the shell.
#pragma once

#include <windows.h>

#include <string_view>

// Opens "Yomix.chm" in the executable's folder; true when the shell accepted
// the request. A missing file does nothing and shows nothing.
bool OpenHelp(HWND owner);

// The same for a help file at path (Shift-JIS).
bool OpenHelpFile(HWND owner, std::string_view path);
