// The hidden main window "YOMIXMAIN": its class, its entry list and its
// window procedure.
#pragma once

#include <windows.h>

// Registers the class and creates the main window (invisible) with its list
// view. What fails leaves g_app.mainWindow or g_app.listView null.
void CreateMainWindow(HINSTANCE instance);

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Command IDM_SHOW_MAIN_WINDOW: shows and restores the main window, or brings
// forward the dialog that is open over it.
void ShowMainWindow();
