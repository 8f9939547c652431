/*
 * Cuts window titles to list entries and keeps the list free of entries that differ in letter case
 * alone, comparing by whole Shift-JIS characters throughout.
 */
#include "settings/title_list.h"

#include <algorithm>

#include "hook/shared_block.h"
#include "text/sjis.h"

namespace {

// Folds a character code (as SjisCharCode gives it) to its lower-case form.
unsigned LowerCode(unsigned c) {
    if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
    if (c >= 0x8260 && c <= 0x8279) return c + (0x8281 - 0x8260);  // full-width Latin
    if (c >= 0x839F && c <= 0x83B6) return c + (0x83BF - 0x839F);  // Greek
    if (c >= 0x8440 && c <= 0x8460) {                              // Cyrillic
        // The lower-case row skips 0x847F, which is no trail byte.
        unsigned lower = c + (0x8470 - 0x8440);
        // For example 0x844E becomes 0x847E, but 0x844F would land on 0x847F and so becomes
        // 0x8480.
        return lower >= 0x847F ? lower + 1 : lower;
    }
    return c;
}

}  // namespace

std::string ListedTitle(std::string_view title, int matchIndex) {
    if (matchIndex == MatchSuffix && title.size() > ListedTitleMaxBytes) {
        size_t start = title.size() - ListedTitleMaxBytes;
        // A 300-byte title starts at byte 45; if that is a trail byte, the entry starts at 46 and
        // has 254 bytes.
        if (!IsSjisCharStart(title, start)) ++start;
        return std::string(title.substr(start));
    }
    return std::string(title.substr(0, SjisCutLength(title, ListedTitleMaxBytes)));
}

bool SameTitleIgnoringCase(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (LowerCode(SjisCharCode(a, i)) != LowerCode(SjisCharCode(b, j))) return false;
        i += SjisCharLength(a, i);
        j += SjisCharLength(b, j);
    }
    // Both texts must end together, otherwise a title would equal any longer one that begins with
    // it.
    return i == a.size() && j == b.size();
}

bool AddUniqueTitle(std::vector<std::string>& list, std::string entry) {
    bool listed = std::any_of(list.begin(), list.end(),
                              [&](const std::string& item) { return SameTitleIgnoringCase(item, entry); });
    if (listed) return false;
    list.push_back(std::move(entry));
    return true;
}
