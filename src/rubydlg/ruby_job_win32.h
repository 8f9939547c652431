// The record one ruby dialog works on. A conversion request makes it on the
// heap and hands it to the dialog's thread; Add and Change keep it on the
// main thread's stack while their dialog runs.
#pragma once

#include <windows.h>

#include <cstdint>

#include "dict/entry_store.h"
#include "hook/key_combo.h"
#include "notation/notation.h"

enum : int { RubyJobTextSize = 201, RubyJobOutputStart = 461 };

struct RubyJob {
    Entry* entry = nullptr;        // a NewEntry or CopyEntry, never a stored entry
    HWND targetWindow = nullptr;   // receives injected keys; null in entry mode
    HWND ownerWindow = nullptr;    // owns the dialog; its owner-table entry is cleared once the paste is done
    KeyCombo pasteKey{};
    KeyCombo undoKey{};
    int32_t newEntry = 0;          // 1 when the key was not in the dictionary
    RECT dialogRect{};             // screen rectangle as of the last layout
    HWND kindsToolbar = nullptr;
    char keyText[RubyJobTextSize] = {};
    char rubyText[RubyJobTextSize] = {};
    char offeredRuby[RubyJobTextSize] = {};  // the reading the dialog itself put into the field
    int32_t kind = -1;             // NotationKind command id, -1 before the first selection
    char* outputText = nullptr;    // heap text to paste
    int32_t outputCapacity = 0;
    WNDPROC savedEditProc = nullptr;
    int32_t cutCount = 0;
    NotationContext context;       // the text around the selection, as far as it was read
    int32_t barChoice = -1;        // the dialog's ｜ box: -1 as the context says, 0 without, 1 with
};
