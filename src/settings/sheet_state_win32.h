// What the settings sheet and its pages share while the sheet is open.
// The sheet runs on the main thread only, and only one is open at a time.
#pragma once

#include <windows.h>

#include "hook/shared_block.h"
#include "settings/notation_page.h"

struct SheetState {
    // Bytes 256 to 571 hold the working copy of the shared block's editor
    // section; the rest is unused.
    SharedBlock working{};
    int getKeyString = 0;  // the capture choice, which lives in Settings
    HWND window = nullptr;  // the open sheet, once it is initialised
    // The text editor page's select-word key field and its "..." button:
    // the conversion keys page enables them with key 3 and takes the field
    // as the sign that the other page exists. Null until that page is made.
    HWND selWordField = nullptr;
    HWND selWordButton = nullptr;
    // Every page that exists accepted OK. Pages are asked in page order and
    // the asking stops at the first refusal, so this is set by the last
    // page that exists when it accepts.
    bool confirmed = false;
    // Opened at the first start, before the program runs: the conversion
    // keys page welcomes the user.
    bool firstStart = false;
    // The notation page's copy of its settings, and whether the page was
    // made and accepted OK.
    NotationPageValues notation;
    bool notationApplied = false;
};

extern SheetState g_sheet;

INT_PTR CALLBACK KeysPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK EditorPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NotationPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// After OK, when the notation page accepted: the format, the rule and the
// lists take effect at once; all of it, limits included, goes to the INI file.
void KeepNotationPage();
bool SaveNotationPage();
