// The checks the settings pages make when the user presses OK: the first
// field, in each page's order, that is missing a value.
#pragma once

#include "hook/key_combo.h"

// A missing field: the label its message names (Shift-JIS) and the control
// that gets the focus; focusId 0 when the field is on the other page and the
// focus is cleared instead. label is null when nothing is missing.
struct MissingField {
    const char* label = nullptr;
    int focusId = 0;
};

struct KeysPageValues {
    KeyCombo key1, key2, key3;
    bool useKey2, useKey3;
    // The text editor page exists and checks the select-word key itself.
    bool editorPageCreated;
    KeyCombo storedSelWordKey;  // the working copy's, for a page never opened
};

struct EditorPageValues {
    bool titleEmpty;
    bool captureByCut;
    KeyCombo copyKey, cutKey, pasteKey, undoKey, selWordKey;
    bool useKey3;  // as the conversion keys page has it now
};

MissingField FirstMissingKeysPageField(const KeysPageValues& v);
MissingField FirstMissingEditorPageField(const EditorPageValues& v);
