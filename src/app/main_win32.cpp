// Program entry. The command line and the show command play no part: the
// program starts hidden in the notification area.
#include <windows.h>

#include "app/shell_win32.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return RunShell(instance); }
