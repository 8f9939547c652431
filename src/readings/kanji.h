// Which Shift-JIS characters the reading dictionary counts as kanji, the
// standard forms of the vendor-extension variants and the new forms of old
// kanji.
#pragma once

#include <string>
#include <string_view>

// Kanji of both JIS levels and of the vendor extensions, and 々, 〆, 〇.
bool IsKanjiCode(unsigned code);
bool HasKanji(std::string_view sjis);

// The standard form of a vendor-extension variant kanji (髙 → 高, 﨑 → 崎),
// else code itself.
unsigned StandardKanji(unsigned code);
// The new form of an old kanji of the JIS levels (點 → 点, 國 → 国), else
// code itself.
unsigned NewFormKanji(unsigned code);
// text with every variant replaced by its standard form; the byte length stays.
std::string StandardKanjiText(std::string_view text);
