#include "rubydlg/tail_trim.h"

#include "text/sjis.h"

namespace {

// Byte offset of character index of s (s.size() when there are fewer).
size_t CharOffset(std::string_view s, size_t index) {
    size_t pos = 0;
    for (size_t i = 0; i < index && pos < s.size(); ++i) pos += SjisCharLength(s, pos);
    return pos;
}

std::string_view CharAt(std::string_view s, size_t index) {
    size_t pos = CharOffset(s, index);
    return pos < s.size() ? s.substr(pos, SjisCharLength(s, pos)) : std::string_view();
}

}  // namespace

size_t SjisCharCount(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += SjisCharLength(s, i)) ++n;
    return n;
}

KeySplit SplitKeyTail(std::string_view key, int tailChars) {
    size_t n = SjisCharCount(key);
    size_t tail = tailChars > 0 ? static_cast<size_t>(tailChars) : 0;
    size_t split = CharOffset(key, tail < n ? n - tail : 0);
    return KeySplit{key.substr(0, split), key.substr(split)};
}

CutCountChange ChangeCutCount(std::string_view key, int cutCount, int position, int delta, bool adjustReading,
                              std::string_view reading, size_t maxStringLen) {
    int n = static_cast<int>(SjisCharCount(key));
    int highest = n > 0 ? n - 1 : 0;
    int wanted = position + delta;
    CutCountChange change{wanted < 0 ? 0 : wanted > highest ? highest : wanted, false, false, {}};
    if (change.cutCount == cutCount) return change;
    change.changed = true;
    if (!adjustReading) return change;
    // Only one character moves, however far the count jumps. Which way it
    // goes is told by the counts themselves, so the index stays inside the
    // key even when the position was not the cut count.
    if (change.cutCount < cutCount) {
        std::string_view back = CharAt(key, static_cast<size_t>(n - cutCount));
        if (reading.size() + back.size() <= maxStringLen) {
            change.reading.assign(reading);
            change.reading.append(back);
            change.readingChanged = true;
        }
    } else {
        std::string_view gone = CharAt(key, static_cast<size_t>(n - change.cutCount));
        size_t keep = reading.size() - gone.size();
        if (reading.size() >= gone.size() && reading.substr(keep) == gone && IsSjisCharStart(reading, keep)) {
            change.reading.assign(reading.substr(0, keep));
            change.readingChanged = true;
        }
    }
    return change;
}
