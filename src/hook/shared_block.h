// The memory block shared between the program and its hook library. Its
// byte layout is fixed: both sides are built from this one definition.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hook/key_combo.h"

enum : uint32_t { SharedTableSize = 32, SharedTitleSize = 256 };

enum MatchType : int32_t { MatchExact = 0, MatchPrefix = 1, MatchSuffix = 2, MatchPartial = 3 };

// Window handles are kept as 32-bit values, as Windows guarantees for user
// handles on 64-bit systems too.
struct SharedBlock {
    uint32_t dialogs[SharedTableSize];  // open ruby dialogs
    uint32_t owners[SharedTableSize];   // editor windows with a request in progress
    char title[SharedTitleSize];        // editor window title, Shift-JIS
    int32_t matchType;
    uint32_t mainWindow;
    uint32_t messages[3];               // 1024, 1025, 1026
    int32_t ready;                      // the library acts only while this is 1
    int32_t useHotKey2;
    int32_t useHotKey3;
    uint32_t scanCodes[3];
    KeyCombo hotKey;
    KeyCombo hotKey2;
    KeyCombo hotKey3;
    KeyCombo copyKey;
    KeyCombo cutKey;
    KeyCombo pasteKey;
    KeyCombo undoKey;
    KeyCombo selWordKey;
};

static_assert(offsetof(SharedBlock, dialogs) == 0);
static_assert(offsetof(SharedBlock, owners) == 128);
static_assert(offsetof(SharedBlock, title) == 256);
static_assert(offsetof(SharedBlock, matchType) == 512);
static_assert(offsetof(SharedBlock, mainWindow) == 516);
static_assert(offsetof(SharedBlock, messages) == 520);
static_assert(offsetof(SharedBlock, ready) == 532);
static_assert(offsetof(SharedBlock, useHotKey2) == 536);
static_assert(offsetof(SharedBlock, useHotKey3) == 540);
static_assert(offsetof(SharedBlock, scanCodes) == 544);
static_assert(offsetof(SharedBlock, hotKey) == 556);
static_assert(offsetof(SharedBlock, hotKey2) == 558);
static_assert(offsetof(SharedBlock, hotKey3) == 560);
static_assert(offsetof(SharedBlock, copyKey) == 562);
static_assert(offsetof(SharedBlock, cutKey) == 564);
static_assert(offsetof(SharedBlock, pasteKey) == 566);
static_assert(offsetof(SharedBlock, undoKey) == 568);
static_assert(offsetof(SharedBlock, selWordKey) == 570);
static_assert(sizeof(SharedBlock) == 572);

enum : uint32_t { MsgConvertKey1 = 1024, MsgConvertKey2 = 1025, MsgConvertKey3 = 1026 };

// The settings sheet works on a copy of bytes 256 to 571.
enum : size_t { SharedSettingsOffset = 256, SharedSettingsSize = 572 - 256 };
