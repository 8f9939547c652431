// How Latin and Greek letters are read out in Japanese.
#pragma once

// The reading of the letter with Shift-JIS code code, in Shift-JIS hiragana:
// A or ａ えー, Z ぜっと, α あるふぁ, Ω おめが; nullptr for any other character.
const char* LetterName(unsigned code);
