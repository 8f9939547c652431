// The hook library's decisions that need no Windows: does a window title match
// the configured editor title, and is a key event one of the conversion keys.
#pragma once

#include <cstdint>
#include <string_view>

#include "hook/shared_block.h"

// Whether title matches pattern by matchType (MatchExact, MatchPrefix,
// MatchSuffix, MatchPartial). Bytes are compared as they are, but a match must
// begin and end on character boundaries of the Shift-JIS title. An empty
// pattern or an unknown match type matches nothing.
bool TitleMatches(std::string_view title, std::string_view pattern, int32_t matchType);

// The configured title: the block's bytes up to the first NUL, at most the
// field's size when the terminator is missing.
std::string_view SharedTitle(const SharedBlock& block);

// Whether a key event matches combo: the same virtual key (never 0), exactly
// the combo's Shift, Ctrl and Alt bits held (pressed holds KeyMod* bits), and
// the event's extended flag equal to the combo's KeyModExtended bit.
bool KeyMatches(KeyCombo combo, uint8_t vk, uint8_t pressed, bool extended);

// Which conversion key a key-down is: 0, 1 or 2 for keys 1 to 3, checked in
// that order, keys 2 and 3 only while their use flag is nonzero; -1 for none.
int MatchConversionKey(const SharedBlock& block, uint8_t vk, uint8_t pressed, bool extended);
