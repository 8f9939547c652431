// Key fields of the settings pages and the key chooser (dialog 111), in
// which the user picks a key by its layout name and ticks the modifiers.
#pragma once

#include <windows.h>

// Runs the chooser modally over the page for the key field that precedes the
// button in the page's control order, starting from the field's value, and
// writes the result back into the field when the chooser ends with OK.
// caption is Shift-JIS.
void ChooseKey(HWND page, HWND button, const char* caption);

// For a key field that reported a change (EN_CHANGE): clears the field when
// its key has no name in the keyboard layout, so such a key is never stored.
void CheckKeyFieldName(HWND keyField);
