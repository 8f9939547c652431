/*
 * Shortens Shift-JIS text by dropping bytes before the caret. The UTF-16 form converts, lets the
 * byte form cut, and converts text and caret back.
 */
#include "base/text_limit.h"

#include "text/codepage.h"
#include "text/sjis.h"

bool CutBeforeCaret(std::string_view text, size_t& caret, size_t maxBytes, std::string& out) {
    if (text.size() <= maxBytes) return false;
    size_t s = caret < text.size() ? caret : text.size();
    size_t excess = text.size() - maxBytes;
    if (s < excess) {
        // More must go than stands before the caret: keep the head.
        out.assign(text.substr(0, SjisCutLength(text, maxBytes)));
        caret = 0;
        return true;
    }
    size_t p = s - excess;
    // Stepping back removes the whole character: with 12 bytes, caret 10 and limit 9, p is 7; if
    // that is a trail byte it becomes 6, and 8 bytes remain.
    if (p > 0 && !IsSjisCharStart(text, p)) --p;
    out.assign(text.substr(0, p));
    out.append(text.substr(s));
    caret = p;
    return true;
}

bool CutBeforeCaretWide(std::u16string_view text, size_t& caret, size_t maxBytes, std::u16string& out) {
    std::string sjis;
    Utf16ToSjis(text, sjis);
    if (sjis.size() <= maxBytes) return false;
    std::string head;
    Utf16ToSjis(text.substr(0, caret < text.size() ? caret : text.size()), head);
    // The converted head's length is the caret's byte offset.
    size_t p = head.size();
    std::string cut;
    CutBeforeCaret(sjis, p, maxBytes, cut);
    SjisToUtf16(cut, out);
    std::u16string wideHead;
    SjisToUtf16(std::string_view(cut).substr(0, p), wideHead);
    caret = wideHead.size();
    return true;
}
