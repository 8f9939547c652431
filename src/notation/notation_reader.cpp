#include "notation/notation_reader.h"

#include "text/char_class.h"
#include "text/sjis.h"

namespace {

constexpr unsigned kBar = 0x8162;            // ｜
constexpr unsigned kRubyOpen = 0x8173;       // 《
constexpr unsigned kRubyClose = 0x8174;      // 》
constexpr unsigned kBracketOpen = 0x816D;    // ［
constexpr unsigned kBracketClose = 0x816E;   // ］
constexpr unsigned kSharp = 0x8194;          // ＃
constexpr unsigned kReferenceMark = 0x81A6;  // ※
constexpr size_t kNone = std::string_view::npos;

bool IsLineEnd(unsigned code) { return code == '\r' || code == '\n'; }

bool NoteStartsAt(std::string_view s, size_t pos) {
    return SjisCharCode(s, pos) == kBracketOpen && pos + 2 < s.size() && SjisCharCode(s, pos + 2) == kSharp;
}

// Offset just past the "］" that closes the note opening at pos (notes may
// hold notes), or kNone when the line ends first.
size_t NoteEnd(std::string_view s, size_t pos) {
    int depth = 0;
    for (size_t i = pos; i < s.size(); i += SjisCharLength(s, i)) {
        unsigned code = SjisCharCode(s, i);
        if (IsLineEnd(code)) return kNone;
        if (code == kBracketOpen) ++depth;
        if (code == kBracketClose && --depth == 0) return i + 2;
    }
    return kNone;
}

// Offset of the "》" that closes a ruby opening at pos, or kNone.
size_t RubyClose(std::string_view s, size_t pos) {
    for (size_t i = pos + 2; i < s.size(); i += SjisCharLength(s, i)) {
        unsigned code = SjisCharCode(s, i);
        if (IsLineEnd(code)) return kNone;
        if (code == kRubyClose) return i;
    }
    return kNone;
}

// Walks text as a reader does and calls onText for each piece of plain text
// and onRuby for each ruby found; returns where the reader stands at the end.
template <typename OnText, typename OnRuby>
ReaderPosition Walk(std::string_view s, OnText onText, OnRuby onRuby) {
    size_t bar = kNone;        // where a "｜" base starts
    size_t runStart = 0;       // start of the run of one class before pos
    CharClass runClass = CharClass::Other;
    unsigned lastCode = 0;
    size_t pos = 0;
    while (pos < s.size()) {
        const unsigned code = SjisCharCode(s, pos);
        const size_t length = SjisCharLength(s, pos);
        if (code == kBar) {
            bar = pos + length;
            runClass = CharClass::Other;
            pos += length;
            continue;
        }
        if (NoteStartsAt(s, pos)) {
            size_t end = NoteEnd(s, pos);
            if (end != kNone) {
                if (lastCode == kReferenceMark) {
                    onText(s.substr(pos, end - pos));  // part of the character ※ stands for
                } else {
                    runClass = CharClass::Other;
                }
                lastCode = kBracketClose;
                pos = end;
                continue;
            }
        }
        if (code == kRubyOpen) {
            size_t close = RubyClose(s, pos);
            if (close != kNone) {
                size_t start = bar != kNone ? bar : (runClass != CharClass::Other ? runStart : kNone);
                if (start != kNone && start < pos) {
                    RubyAsRead ruby;
                    ruby.base = s.substr(start, pos - start);
                    ruby.reading = s.substr(pos + length, close - pos - length);
                    ruby.barred = bar != kNone;
                    onRuby(ruby);
                }
                bar = kNone;
                runClass = CharClass::Other;
                lastCode = kRubyClose;
                pos = close + 2;
                continue;
            }
        }
        if (IsLineEnd(code)) bar = kNone;
        CharClass cls = ClassOfCode(code);
        if (cls != runClass) {
            runStart = pos;
            runClass = cls;
        }
        onText(s.substr(pos, length));
        lastCode = code;
        pos += length;
    }
    ReaderPosition end;
    end.run = runClass;
    end.barOpen = bar != kNone;
    end.atBar = bar == s.size();
    return end;
}

}  // namespace

std::vector<RubyAsRead> ReadRubies(std::string_view text) {
    std::vector<RubyAsRead> rubies;
    Walk(text, [](std::string_view) {}, [&](const RubyAsRead& ruby) { rubies.push_back(ruby); });
    return rubies;
}

std::string TextAsRead(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    Walk(text, [&](std::string_view piece) { out += piece; }, [](const RubyAsRead&) {});
    return out;
}

ReaderPosition ReaderPositionAfter(std::string_view text) {
    return Walk(text, [](std::string_view) {}, [](const RubyAsRead&) {});
}
