// The program's icon in the notification area and its menu.
#pragma once

#include <windows.h>

#include "hook/key_combo.h"

// Adds the icon (id 1, tip "Yomix", callback message MSG_TRAY_ICON) for the
// main window.
bool AddTrayIcon();
// A short notice in a balloon from the icon; it does not take the focus
// from the editor. Nothing happens while the icon is not there.
bool ShowTrayNotice(const wchar_t* text);
// After the first start's settings, with the information icon: the program
// runs in the notification area and convertKey converts, since nothing else
// on the screen says so.
bool ShowWelcomeNotice(KeyCombo convertKey);

// After the task bar was recreated: puts the icon back if it was there.
void RestoreTrayIcon();
void RemoveTrayIcon();

// The side of the icon in pixels: 16 at 96 DPI, scaled to the system's DPI,
// which the notification area goes by.
int TrayIconSide();

// The message the shell broadcasts when the task bar has been (re)created.
UINT TaskbarCreatedMessage();

// Brings the tray menu's popup up to date before it shows: the check mark of
// "Windows の起動時に開始" says whether the Run value starts this copy.
void MarkTrayMenu(HMENU popup);

// MSG_TRAY_ICON: a double click shows the main window, a right button press
// opens the tray menu at the cursor. False for other mouse messages, which
// get default handling.
bool HandleTrayMessage(HWND mainWindow, LPARAM mouseMessage);
