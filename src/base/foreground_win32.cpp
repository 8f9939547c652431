#include "base/foreground_win32.h"

#include "res/resource.h"

void FlashCaption(HWND window) {
    UINT count = 0;
    SystemParametersInfoW(SPI_GETFOREGROUNDFLASHCOUNT, 0, &count, 0);
    FLASHWINFO flash{};
    flash.cbSize = sizeof(flash);
    flash.hwnd = window;
    flash.dwFlags = FLASHW_CAPTION;
    flash.uCount = count;
    flash.dwTimeout = GetCaretBlinkTime() / 8;
    FlashWindowEx(&flash);
}

void BringLastActivePopupForward(HWND mainWindow) {
    HWND popup = GetLastActivePopup(mainWindow);
    SetForegroundWindow(popup);
    if (popup != mainWindow) FlashCaption(popup);
}

void ShowRunningInstance(HWND runningMainWindow) {
    // This process was just started by the user and may hand the foreground
    // on; without that the running one could not come to the front itself.
    DWORD processId = 0;
    GetWindowThreadProcessId(runningMainWindow, &processId);
    if (processId) AllowSetForegroundWindow(processId);
    if (IsWindowVisible(runningMainWindow))
        BringLastActivePopupForward(runningMainWindow);
    else
        SendMessageW(runningMainWindow, WM_COMMAND, IDM_SHOW_MAIN_WINDOW, 0);
}
