#include "notation/notation.h"

#include <atomic>

#include "notation/notation_reader.h"
#include "notation/notation_writer.h"
#include "notation/note_place.h"
#include "notation/ruby_split.h"
#include "text/sjis.h"

namespace {

// Rows in kind order: ruby, side dots, side lines, note.
const NotationFormat kPlainSet[4] = {
    {1, 1, "%s\x81\x73%s\x81\x74", "\x81\x62%s\x81\x73%s\x81\x74"},  // %s《%s》, ｜%s《%s》
    {2, 1, "%s\x81\x6D\x81\x94\x81\x75%s\x81\x76\x82\xC9%s\x81\x6E", ""},  // %s［＃「%s」に%s］
    {2, 1, "%s\x81\x6D\x81\x94\x81\x75%s\x81\x76\x82\xC9%s\x81\x6E", ""},  // %s［＃「%s」に%s］
    {1, 1, "%s\x81\x6D\x81\x94%s\x81\x6E", ""},  // %s［＃%s］
};

const NotationFormat kHtmlSet[4] = {
    // <ruby><rb>%s</rb><rp>（</rp><rt>%s</rt><rp>）</rp></ruby>
    {1, 1, "<ruby><rb>%s</rb><rp>\x81\x69</rp><rt>%s</rt><rp>\x81\x6A</rp></ruby>", ""},
    {1, 0, "<b>%s</b>", ""},
    {1, 0, "<u>%s</u>", ""},
    {1, 1, "%s<!-- %s -->", ""},
};

// A style on the left of the text names the text with "の": 「X」の左に傍点.
constexpr std::string_view kLeftSideForm = "%s\x81\x6D\x81\x94\x81\x75%s\x81\x76\x82\xCC%s\x81\x6E";  // %s［＃「%s」の%s］
constexpr std::string_view kLeftSide = "\x8D\xB6\x82\xC9";  // 左に

constexpr std::string_view kLineBreak = "\r\n";

const char* const kKindNames[4] = {
    "\x83\x8B\x83\x72",  // ルビ
    "\x96\x54\x93\x5F",  // 傍点
    "\x96\x54\x90\xFC",  // 傍線
    "\x92\x8D\x8B\x4C",  // 注記
};

// Read by every call, written when the settings load.
std::atomic<bool> gHtmlSet{false};

size_t KindIndex(NotationKind kind) { return IsNotationKind(kind) ? static_cast<size_t>(kind - KindRuby) : 0; }

const NotationFormat* ActiveSet() { return gHtmlSet.load(std::memory_order_relaxed) ? kHtmlSet : kPlainSet; }

// Writes form with each "%s" replaced, in order, by what writeValue(0, 1, 2...)
// puts. A "%" is never the second byte of a character.
template <typename WriteValue>
void FillForm(NotationWriter& out, std::string_view form, WriteValue writeValue) {
    for (int used = 0;; ++used) {
        size_t at = form.find("%s");
        if (at == std::string_view::npos) break;
        out.Put(form.substr(0, at));
        form.remove_prefix(at + 2);
        writeValue(used);
    }
    out.Put(form);
}

// A base needs "｜" unless a reader finds its start by itself: a base of one
// class that follows a run of another class, or, with nothing known of what
// precedes it, a base all of the kanji class, the class readers look for.
bool NeedsBar(std::string_view base, BaseStart start) {
    if (base.empty()) return false;
    const CharClass cls = UniformClass(base);
    switch (start.kind) {
    case BaseStart::Joins: return true;
    case BaseStart::Marked: return false;
    case BaseStart::After: return cls == CharClass::Other || cls == start.before;
    case BaseStart::KeyDecides: break;
    }
    return cls != CharClass::Kanji;
}

// Where the first base of a result starts, from what is known of the text
// before the key.
BaseStart FirstBaseStart(const NotationContext& context) {
    if (!context.beforeKnown)
        return BaseStart{context.unknownBefore == BarRule::Always ? BaseStart::Joins : BaseStart::KeyDecides};
    ReaderPosition at = ReaderPositionAfter(context.before);
    if (at.atBar) return BaseStart{BaseStart::Marked};
    if (at.barOpen) return BaseStart{BaseStart::Joins};
    return BaseStart{BaseStart::After, at.run};
}

// The note's own text: "%K" becomes the key as a reader reads it, "%%" one
// "%"; any other "%" stays with the character after it. What was inserted is
// not scanned again.
void WriteNoteText(NotationWriter& out, std::string_view text, std::string_view keyAsRead) {
    size_t copied = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%' || i + 1 == text.size()) {
            i += SjisCharLength(text, i);
            continue;
        }
        size_t nextLength = SjisCharLength(text, i + 1);
        char next = text[i + 1];
        if (nextLength == 1 && (next == 'K' || next == '%')) {
            out.PutText(text.substr(copied, i - copied));
            out.PutText(next == 'K' ? keyAsRead : std::string_view("%"));
            i += 2;
            copied = i;
            continue;
        }
        i += 1 + nextLength;
    }
    out.PutText(text.substr(copied));
}

// Side dots and side lines: the key, then (plain text) a note that quotes the
// key as a reader reads it, without the rubies and notes it may hold.
void WriteSideMark(NotationWriter& out, NotationKind kind, std::string_view key, std::string_view annotation) {
    const NotationFormat& format = out.set[KindIndex(kind)];
    std::string_view form = format.mainForm;
    if (!out.html && annotation.substr(0, kLeftSide.size()) == kLeftSide) form = kLeftSideForm;
    const std::string quoted = format.keyUses == 2 ? TextAsRead(key) : std::string();
    const std::string_view values[3] = {key, format.keyUses == 2 ? std::string_view(quoted) : annotation, annotation};
    FillForm(out, form, [&](int i) { out.PutText(i < 3 ? values[i] : std::string_view()); });
}

// A note before or after the key, on the key's line or on a line of its own.
// A note on its own line gets a line break on each side where text stands
// beside it (as far as that is known); HTML has no lines to keep.
void WriteNote(NotationWriter& out, std::string_view key, std::string_view annotation, const NotationContext& context) {
    const PlacedNote note = PlaceNote(annotation);
    std::string_view form = out.set[KindIndex(KindNote)].mainForm;
    // The form is the key's placeholder followed by the note's own form.
    const size_t keyAt = form.find("%s");
    const std::string_view noteForm = form.substr(keyAt + 2);
    const std::string keyAsRead = TextAsRead(key);
    auto writeNote = [&] {
        FillForm(out, noteForm, [&](int i) {
            if (i == 0) WriteNoteText(out, note.text, keyAsRead);
        });
    };
    const bool before = note.place == NotePlace::Before || note.place == NotePlace::LineBefore;
    const bool ownLine = !out.html && (note.place == NotePlace::LineBefore || note.place == NotePlace::LineAfter);
    const bool textBefore = context.beforeKnown && !context.before.empty();
    const bool textAfter = context.afterKnown && !context.after.empty();

    out.Put(form.substr(0, keyAt));
    if (!before) out.PutText(key);
    if (ownLine && (note.place == NotePlace::LineAfter ? !key.empty() || textBefore : textBefore)) out.Put(kLineBreak);
    writeNote();
    if (ownLine && (note.place == NotePlace::LineBefore ? !key.empty() || textAfter : textAfter)) out.Put(kLineBreak);
    if (before) out.PutText(key);
}

void WriteNotation(NotationWriter& out, NotationKind kind, std::string_view key, std::string_view annotation,
                   const NotationContext& context) {
    if (!IsNotationKind(kind)) kind = KindRuby;
    switch (kind) {
    case KindRuby: WriteSplitRuby(out, key, annotation, FirstBaseStart(context)); break;
    case KindNote: WriteNote(out, key, annotation, context); break;
    default: WriteSideMark(out, kind, key, annotation); break;
    }
}

NotationWriter NewWriter() {
    NotationWriter out;
    out.set = ActiveSet();
    out.html = out.set == kHtmlSet;
    return out;
}

const NotationContext kNothingKnown{};

}  // namespace

void WriteRubyPiece(NotationWriter& out, std::string_view base, std::string_view reading, BaseStart start) {
    const NotationFormat& format = out.set[KindIndex(KindRuby)];
    bool alternate = format.alternateForm[0] != '\0' && NeedsBar(base, start);
    const std::string_view values[3] = {base, reading, reading};
    FillForm(out, alternate ? format.alternateForm : format.mainForm,
             [&](int i) { out.PutText(i < 3 ? values[i] : std::string_view()); });
}

void SelectNotationSet(bool html) { gHtmlSet.store(html, std::memory_order_relaxed); }

bool HtmlNotationSelected() { return gHtmlSet.load(std::memory_order_relaxed); }

const NotationFormat& ActiveNotationFormat(NotationKind kind) { return ActiveSet()[KindIndex(kind)]; }

const char* NotationKindName(NotationKind kind) { return IsNotationKind(kind) ? kKindNames[KindIndex(kind)] : ""; }

bool IsNotationKind(int id) { return id >= KindRuby && id <= KindNote; }

size_t FormatNotation(NotationKind kind, char* destination, const char* key, const char* annotation,
                      const NotationContext& context) {
    NotationWriter out = NewWriter();
    out.destination = destination;
    WriteNotation(out, kind, key ? key : "", annotation ? annotation : "", context);
    if (destination) destination[out.count] = '\0';
    return out.count;
}

size_t FormatNotation(NotationKind kind, char* destination, const char* key, const char* annotation) {
    return FormatNotation(kind, destination, key, annotation, kNothingKnown);
}

std::string FormatNotationString(NotationKind kind, std::string_view key, std::string_view annotation,
                                 const NotationContext& context) {
    std::string text;
    NotationWriter out = NewWriter();
    out.text = &text;
    WriteNotation(out, kind, key, annotation, context);
    return text;
}

std::string FormatNotationString(NotationKind kind, std::string_view key, std::string_view annotation) {
    return FormatNotationString(kind, key, annotation, kNothingKnown);
}
