#include "convert/text_around.h"

#include "text/codepage.h"

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Stand-ins in Shift-JIS.
constexpr char kKanjiStandIn[] = "\x81\xA6";     // ※
constexpr char kHiraganaStandIn[] = "\x82\xA0";  // あ
constexpr char kKatakanaStandIn[] = "\x83\x41";  // ア
constexpr char kOtherStandIn[] = "\x81\xAC";     // 〓

const char* StandIn(char32_t c) {
    if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0x20000 && c <= 0x3FFFF))
        return kKanjiStandIn;
    if (c >= 0x3041 && c <= 0x309F) return kHiraganaStandIn;
    if ((c >= 0x30A0 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF)) return kKatakanaStandIn;
    return kOtherStandIn;
}

}  // namespace

void KeepSelectionLine(TextAround& around) {
    std::u16string& before = around.before;
    size_t lineStart = before.find_last_of(u"\r\n");
    if (lineStart != std::u16string::npos) before.erase(0, lineStart + 1);
    if (before.size() > TextBeforeKept) {
        size_t cut = before.size() - TextBeforeKept;
        if (IsLowSurrogate(before[cut])) ++cut;
        before.erase(0, cut);
    }
    std::u16string& after = around.after;
    size_t lineEnd = after.find_first_of(u"\r\n");
    if (lineEnd != std::u16string::npos) after.erase(lineEnd);
    if (after.size() > TextAfterKept) {
        size_t keep = TextAfterKept;
        if (IsLowSurrogate(after[keep])) --keep;
        after.erase(keep);
    }
}

std::string ContextToSjis(std::u16string_view text) {
    std::string out;
    if (Utf16ToSjis(text, out)) return out;
    out.clear();
    for (size_t i = 0; i < text.size();) {
        size_t n = IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
        std::string one;
        if (Utf16ToSjis(text.substr(i, n), one)) {
            out += one;
        } else {
            char32_t c = n == 2 ? 0x10000 + ((text[i] - 0xD800) << 10) + (text[i + 1] - 0xDC00) : text[i];
            out += StandIn(c);
        }
        i += n;
    }
    return out;
}

NotationContext KeyContext(const TextAround& around, std::u16string_view tail, BarRule unknownBefore) {
    NotationContext context;
    context.unknownBefore = unknownBefore;
    context.beforeKnown = around.beforeKnown;
    if (around.beforeKnown) context.before = ContextToSjis(around.before);
    if (!tail.empty()) {
        // The key was cut from a longer selection: what follows it is the
        // rest of its own line, up to the line break.
        size_t lineEnd = tail.find_first_of(u"\r\n");
        context.afterKnown = true;
        context.after = ContextToSjis(tail.substr(0, lineEnd));
    } else if (around.afterKnown) {
        context.afterKnown = true;
        context.after = ContextToSjis(around.after);
    }
    return context;
}

bool FollowedByRuby(const TextAround& around) {
    return !around.caretOnly && around.afterKnown && !around.after.empty() && around.after.front() == u'\u300A';  // 《
}
