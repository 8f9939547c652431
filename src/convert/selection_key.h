// The dictionary key taken from the text the editor copied, and the choice
// between pasting at once and asking the user.
#pragma once

#include <cstddef>
#include <string_view>

// The text up to its first tab, CR or LF, then cut to at most maxBytes bytes
// without splitting a double-byte character.
std::string_view SelectionKey(std::string_view text, size_t maxBytes);

// Immediate output needs a stored entry that does not ask every time, a
// request from key 1 or 3, and the every-time override off.
bool UseImmediateOutput(bool found, bool asksEveryTime, int keyNumber, int unuseEveryTime);
