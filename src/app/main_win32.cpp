// Program entry. The command line and the show command play no part: the
// program starts hidden in the notification area.
#include <windows.h>

#include "app/shell_win32.h"
#include "base/dll_search_win32.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    RestrictDllSearch();
    return RunShell(instance);
}
