// The dialog "テキストからルビを取り込む": the pairs found in the user's
// texts, most frequent first, with their counts and what the dictionary
// makes of them. New pairs start ticked; another reading of a new key, or a
// reading that differs from the dictionary's, can be ticked instead (one
// reading per key); pairs that cannot be entries are shown grey and cannot
// be ticked; pairs the dictionary holds already are not shown.
#pragma once

#include <windows.h>

#include <vector>

#include "dict/harvest.h"

// Runs the dialog modally; true on 追加 with chosen holding the ticked pairs
// in the list's order.
bool RunHarvestDialog(HWND owner, const RubyHarvest& harvest, std::vector<const HarvestedPair*>& chosen);
