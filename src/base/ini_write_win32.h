// Writing the INI file from the program's windows, so that a write that
// fails (another program holds the file open, the folder is read-only) is
// not lost without a word.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

// Runs write until it succeeds or the user gives up. After each failure a
// message owned by owner (caption "Yomix") names the INI file, then says
// that another program holds it open or gives the system's reason, and
// offers 再試行 and キャンセル. True when written.
bool WriteIniOrAsk(HWND owner, std::string_view iniPath, const std::function<bool()>& write);
