#include "notation/notation.h"

#include <atomic>

#include "notation/notation_writer.h"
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

// A base with a kana, "、", "。", or a space anywhere but at its first byte
// needs the alternate form. A space byte is never the second byte of a
// double-byte character, so a byte search finds only real spaces.
bool NeedsAlternateForm(std::string_view key) {
    size_t lastSpace = key.rfind(' ');
    if (lastSpace != std::string_view::npos && lastSpace != 0) return true;
    for (size_t i = 0; i < key.size(); i += SjisCharLength(key, i)) {
        unsigned code = SjisCharCode(key, i);
        if (IsSeparatorCode(code) || IsKatakanaCode(code)) return true;
    }
    return false;
}

// The note's own text: "%K" becomes the key, "%%" one "%"; any other "%"
// stays with the character after it. What was inserted is not scanned again.
void WriteNoteText(NotationWriter& out, std::string_view text, std::string_view key) {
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
            out.Put(text.substr(copied, i - copied));
            out.Put(next == 'K' ? key : std::string_view("%"));
            i += 2;
            copied = i;
            continue;
        }
        i += 1 + nextLength;
    }
    out.Put(text.substr(copied));
}

void WriteNotation(NotationWriter& out, NotationKind kind, std::string_view key, std::string_view annotation) {
    if (!IsNotationKind(kind)) kind = KindRuby;
    if (kind == KindRuby) WriteSplitRuby(out, key, annotation);
    else WritePiece(out, kind, key, annotation);
}

}  // namespace

void WritePiece(NotationWriter& out, NotationKind kind, std::string_view key, std::string_view annotation) {
    const NotationFormat& format = out.set[KindIndex(kind)];
    bool alternate = format.alternateForm[0] != '\0' && NeedsAlternateForm(key);
    std::string_view form = alternate ? format.alternateForm : format.mainForm;
    const std::string_view values[3] = {key, format.keyUses == 2 ? key : annotation, annotation};
    size_t used = 0;
    for (;;) {
        size_t at = form.find("%s");
        if (at == std::string_view::npos) break;
        out.Put(form.substr(0, at));
        form.remove_prefix(at + 2);
        std::string_view value = used < 3 ? values[used] : std::string_view();
        // The note scans everything after the key's own bytes; only the
        // annotation can hold a "%" there.
        if (kind == KindNote && used > 0) WriteNoteText(out, value, key);
        else out.Put(value);
        ++used;
    }
    out.Put(form);
}

void SelectNotationSet(bool html) { gHtmlSet.store(html, std::memory_order_relaxed); }

bool HtmlNotationSelected() { return gHtmlSet.load(std::memory_order_relaxed); }

const NotationFormat& ActiveNotationFormat(NotationKind kind) { return ActiveSet()[KindIndex(kind)]; }

const char* NotationKindName(NotationKind kind) { return IsNotationKind(kind) ? kKindNames[KindIndex(kind)] : ""; }

bool IsNotationKind(int id) { return id >= KindRuby && id <= KindNote; }

size_t FormatNotation(NotationKind kind, char* destination, const char* key, const char* annotation) {
    NotationWriter out;
    out.set = ActiveSet();
    out.destination = destination;
    WriteNotation(out, kind, key ? key : "", annotation ? annotation : "");
    if (destination) destination[out.count] = '\0';
    return out.count;
}

std::string FormatNotationString(NotationKind kind, std::string_view key, std::string_view annotation) {
    std::string text;
    NotationWriter out;
    out.set = ActiveSet();
    out.text = &text;
    WriteNotation(out, kind, key, annotation);
    return text;
}
