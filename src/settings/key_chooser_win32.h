// Key fields of the settings pages and the key chooser (dialog 111), in
// which the user picks a key by its layout name and ticks the modifiers.
#pragma once

#include <windows.h>

#include <string>

#include "hook/key_combo.h"
#include "settings/key_names.h"

// Runs the chooser modally over the page for the key field that precedes the
// button in the page's control order, starting from the field's value, and
// writes the result back into the field when the chooser ends with OK.
void ChooseKey(HWND page, HWND button, const wchar_t* caption);

// For a key field that reported a change (EN_CHANGE): clears the field when
// its key has no name in the keyboard layout, so such a key is never stored.
void CheckKeyFieldName(HWND keyField);

// Runs the chooser modally over owner, starting from value; true and the
// chosen combination in value on OK, false and value untouched on cancel.
bool RunKeyChooser(HWND owner, const wchar_t* caption, KeyCombo& value);

// A combination written the program's way (KeyComboText) with the keyboard
// layout's names, for the screen.
std::wstring KeyComboDisplayText(KeyCombo combo);

// The chooser's list of keys, built from the keyboard layout on first use and
// kept for the rest of the run.
const KeyNameTable& KeyNames();
