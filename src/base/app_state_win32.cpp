// The process-wide objects themselves; the shell fills them at start-up.
#include "base/app_state_win32.h"

AppState g_app;
Settings g_settings;
