// Feeds arbitrary bytes to the notation formatter. The first byte picks the
// kind, the set and what is known of the text before the key; the key, the
// annotation and that text follow, separated by NULs.
// Aborts when the measuring call and the writing call disagree, when the
// writing call goes past the measured length, when the result does not hold
// the key where the form puts it, or when a short plain-text ruby differs from
// the exhaustive search of the test reference, which classifies characters
// with its own copies of the rules.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/core/notation_reference.h"
#include "notation/notation.h"
#include "text/sjis.h"

namespace {

constexpr size_t kMaxText = 400;
// The reference tries every alignment; beyond these lengths it takes too long.
constexpr size_t kMaxReferenceKey = 12, kMaxReferenceReading = 16;

void Require(bool ok) {
    if (!ok) std::abort();
}

// Takes the bytes up to the next NUL (or the end), keeping at most kMaxText.
std::string TakeText(const uint8_t*& data, size_t& size) {
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    size_t length = end ? static_cast<size_t>(end - data) : size;
    std::string text(reinterpret_cast<const char*>(data), length < kMaxText ? length : kMaxText);
    size_t used = end ? length + 1 : length;
    data += used;
    size -= used;
    return text;
}

// Whole characters only, none of them the plain-text marks ｜《》［ ※, none
// that HTML escapes: texts whose ruby result can be taken apart again.
bool IsTidy(std::string_view s) {
    for (size_t i = 0; i < s.size(); i += SjisCharLength(s, i)) {
        if (SjisCharLength(s, i) == 2) {
            unsigned c = SjisCharCode(s, i);
            if (c == 0x8162 || c == 0x8173 || c == 0x8174 || c == 0x816D || c == 0x81A6) return false;
        } else if (unsigned char b = static_cast<unsigned char>(s[i]);
                   b < 0x20 || b > 0x7E || b == '<' || b == '>' || b == '&' || b == '"') {
            return false;
        }
    }
    return true;
}

// The key as the HTML set writes it.
std::string Escaped(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The base text of a ruby result: without "｜" and the readings in 《》 (plain
// text), or without the tags and the <rp>/<rt> parts (HTML).
std::string RubyBase(std::string_view ruby, bool html) {
    std::string base;
    if (html) {
        bool hidden = false;
        for (size_t i = 0; i < ruby.size();) {
            if (ruby[i] == '<') {
                size_t close = ruby.find('>', i);
                std::string_view tag = ruby.substr(i, close - i + 1);
                if (tag == "<rp>" || tag == "<rt>") hidden = true;
                if (tag == "</rp>" || tag == "</rt>") hidden = false;
                i = close + 1;
            } else {
                if (!hidden) base += ruby[i];
                ++i;
            }
        }
        return base;
    }
    bool inReading = false;
    for (size_t i = 0; i < ruby.size();) {
        size_t n = SjisCharLength(ruby, i);
        unsigned c = SjisCharCode(ruby, i);
        if (c == 0x8173) inReading = true;                     // 《
        else if (c == 0x8174) inReading = false;               // 》
        else if (!inReading && c != 0x8162) base.append(ruby.substr(i, n));  // ｜
        i += n;
    }
    return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const NotationKind kind = static_cast<NotationKind>(KindRuby + (data[0] & 3));
    const bool html = (data[0] & 4) != 0;
    const int known = (data[0] >> 3) & 3;  // 0, 1: before unknown (needed, always); else known
    ++data;
    --size;
    SelectNotationSet(html);
    const std::string key = TakeText(data, size);
    const std::string annotation = TakeText(data, size);
    NotationContext context;
    context.unknownBefore = known == 1 ? BarRule::Always : BarRule::Needed;
    if (known >= 2) {
        context.beforeKnown = true;
        context.before = TakeText(data, size);
        context.afterKnown = known == 3;
    }

    const size_t measured = FormatNotation(kind, nullptr, key.c_str(), annotation.c_str(), context);
    std::vector<char> buffer(measured + 2, '\x7F');
    const size_t written = FormatNotation(kind, buffer.data(), key.c_str(), annotation.c_str(), context);
    Require(written == measured);
    Require(buffer[measured] == '\0' && buffer[measured + 1] == '\x7F');
    const std::string_view result(buffer.data(), measured);
    Require(std::strlen(buffer.data()) == measured);  // neither the texts nor the forms hold a NUL
    Require(FormatNotationString(kind, key, annotation, context) == result);

    const std::string shownKey = html ? Escaped(key) : key;
    if (kind == KindNote) {
        // The note goes before or after the key, which is written whole.
        Require(result.find(shownKey) != std::string_view::npos);
    } else if (kind != KindRuby) {
        // One piece: the key stands where the form's first placeholder is.
        std::string_view form = ActiveNotationFormat(kind).mainForm;
        size_t at = form.find("%s");
        Require(result.compare(0, at, form.substr(0, at)) == 0);
        Require(result.compare(at, shownKey.size(), shownKey) == 0);
    } else {
        if (IsTidy(key) && IsTidy(annotation)) Require(RubyBase(result, html) == key);
        notation_reference::Before before;
        bool comparable = !html && key.size() <= kMaxReferenceKey && annotation.size() <= kMaxReferenceReading;
        if (known == 1) {
            before.kind = notation_reference::Before::Joins;
        } else if (known >= 2) {
            // Plain text before the key: a reader is in the run of its last character.
            comparable = comparable && IsTidy(context.before);
            before.kind = notation_reference::Before::Run;
            size_t last = context.before.size();
            for (size_t i = 0; i < context.before.size(); i += SjisCharLength(context.before, i)) last = i;
            if (last < context.before.size())
                before.run = notation_reference::ClassOf(SjisCharCode(context.before, last));
        }
        if (comparable) Require(result == notation_reference::Ruby(key, annotation, before));
    }
    SelectNotationSet(false);
    return 0;
}
