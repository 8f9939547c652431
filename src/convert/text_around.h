// The editor's text around the selection, as far as it could be read, and
// what the conversion makes of it: the formatter's context for the key, and
// whether the selection already has its ruby.
#pragma once

#include <string>
#include <string_view>

#include "notation/notation.h"

// UTF-16, as the editor holds it. A side that could not be read is not known.
struct TextAround {
    bool beforeKnown = false;
    std::u16string before;  // the selection's line up to the selection
    bool afterKnown = false;
    std::u16string after;   // the selection's line from the selection's end
    bool caretOnly = false; // known to be a caret without a selection
};

// The longest stretch of the line before the selection that is kept, in
// UTF-16 units, and of the line after it. Readers decide a base's start by
// the run of characters right before it.
enum : size_t { TextBeforeKept = 1000, TextAfterKept = 16 };

// Keeps what lies on the selection's line: the before-text after its last
// line break and at most TextBeforeKept units of it; the after-text up to its
// first line break and at most TextAfterKept units. A surrogate pair is never
// cut apart.
void KeepSelectionLine(TextAround& around);

// Shift-JIS for the formatter. A character without a Shift-JIS form becomes
// one of its class, so that it still counts as readers count it: ※ for a
// kanji (as e-texts write such a kanji), あ for a hiragana, ア for a
// katakana, 〓 for anything else.
std::string ContextToSjis(std::u16string_view text);

// The formatter's context for a key: the text before the selection, and
// after the key the rest of the selection when the key was cut from it
// (tail), else the text after the selection.
NotationContext KeyContext(const TextAround& around, std::u16string_view tail, BarRule unknownBefore);

// The text right after a selection opens a ruby: the selection has one. A
// caret alone may stand anywhere, since what it converts is a note.
bool FollowedByRuby(const TextAround& around);
