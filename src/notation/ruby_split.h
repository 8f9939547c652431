// Ruby over a key that mixes kanji and kana: each kanji run gets its own part
// of the reading so that the kana of the key stay outside the ruby.
#pragma once

#include <string_view>

#include "notation/notation_writer.h"

// first: what stands before the key, for the base that starts the result.
void WriteSplitRuby(NotationWriter& out, std::string_view key, std::string_view reading, BaseStart first);
