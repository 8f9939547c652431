#include "app/help_win32.h"

#include <shellapi.h>

#include <string>

#include "base/filesys.h"
#include "text/wintext_win32.h"

bool OpenHelpFile(HWND owner, std::string_view path) {
    // The shell would answer a missing file with an error box of its own.
    if (!SysFileExists(path)) return false;
    HINSTANCE result = ShellExecuteW(owner, L"open", ToWide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool OpenHelp(HWND owner) { return OpenHelpFile(owner, ExecutableDirectory() + "Yomix.chm"); }
