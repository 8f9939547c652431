/*
 * Compares raw Shift-JIS bytes and key bits without keeping any state, so the keyboard procedure
 * can pass one snapshot of the block through the key test first and the title test after it.
 */
#include "hook/hook_match.h"

#include <cstring>

#include "text/sjis.h"

bool TitleMatches(std::string_view title, std::string_view pattern, int32_t matchType) {
    // The size test also keeps the subtraction for the suffix case from wrapping below zero.
    if (pattern.empty() || pattern.size() > title.size()) return false;
    switch (matchType) {
    case MatchExact:
        return title == pattern;
    case MatchPrefix:
        return title.substr(0, pattern.size()) == pattern && IsSjisCharStart(title, pattern.size());
    case MatchSuffix: {
        size_t pos = title.size() - pattern.size();
        // A trail byte can equal an ASCII letter: title 83 41 (one character) ends in the byte of
        // "A", but position 1 is inside the character, so "A" is refused.
        return title.substr(pos) == pattern && IsSjisCharStart(title, pos);
    }
    case MatchPartial:
        // SjisFind only tries character starts; the end must be one too.
        for (size_t pos = SjisFind(title, pattern); pos != std::string_view::npos;
             pos = SjisFind(title, pattern, pos + SjisCharLength(title, pos))) {
            if (IsSjisCharStart(title, pos + pattern.size())) return true;
        }
        return false;
    default:
        return false;
    }
}

std::string_view SharedTitle(const SharedBlock& block) {
    const void* nul = std::memchr(block.title, 0, sizeof block.title);
    size_t length = nul ? static_cast<const char*>(nul) - block.title : sizeof block.title;
    return {block.title, length};
}

bool KeyMatches(KeyCombo combo, uint8_t vk, uint8_t pressed, bool extended) {
    if (IsEmptyKey(combo) || combo.vk != vk) return false;
    const uint8_t held = KeyModShift | KeyModCtrl | KeyModAlt;
    // Extra modifiers refuse the key: Ctrl alone is 0x02, Shift with Ctrl 0x03.
    if ((combo.modifiers & held) != (pressed & held)) return false;
    return ((combo.modifiers & KeyModExtended) != 0) == extended;
}

int MatchConversionKey(const SharedBlock& block, uint8_t vk, uint8_t pressed, bool extended) {
    // If two keys hold the same combination, the lower index wins.
    if (KeyMatches(block.hotKey, vk, pressed, extended)) return 0;
    if (block.useHotKey2 && KeyMatches(block.hotKey2, vk, pressed, extended)) return 1;
    if (block.useHotKey3 && KeyMatches(block.hotKey3, vk, pressed, extended)) return 2;
    return -1;
}
