// The arithmetic of the text length limiter: when a change has made a text
// longer than its limit, the bytes just before the caret (the end of what was
// typed or pasted) go, never half a double-byte character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// text with its caret (or selection start) at byte offset caret. Returns
// false when text is within maxBytes and nothing changes. Otherwise out is
// the shortened text and caret the byte offset where the removed bytes began.
bool CutBeforeCaret(std::string_view text, size_t& caret, size_t maxBytes, std::string& out);

// The same for a control's UTF-16 text, measured in its Shift-JIS bytes, with
// the caret in UTF-16 units before and after. A shortened text comes back
// through Shift-JIS, so characters it lacks become '?', as they would anyway
// once the program reads the text.
bool CutBeforeCaretWide(std::u16string_view text, size_t& caret, size_t maxBytes, std::u16string& out);
