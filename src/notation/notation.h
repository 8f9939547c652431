// The notation formatter: turns a key text and an annotation text (a reading,
// a style name or a note) into the text pasted into the editor, in the
// plain-text e-text notation or in HTML. Pure functions over Shift-JIS bytes,
// safe to call from any number of threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The four kinds, identified by their command ids; the order is also the
// order of the ruby dialog's kind buttons.
enum NotationKind : int { KindRuby = 40014, KindSideDots = 40015, KindSideLines = 40016, KindNote = 40017 };

// The output form of one kind. Each "%s" of a form takes, in order, the key,
// then the key again (keyUses 2) or the annotation, then the annotation.
struct NotationFormat {
    int32_t keyUses;         // 1 or 2
    int32_t annotationUses;  // 0: the form has no place for the annotation
    const char* mainForm;
    const char* alternateForm;  // "" when none
};

// Binds the plain-text set (false, the default) or the HTML set (true).
void SelectNotationSet(bool html);
bool HtmlNotationSelected();

// The kind's record in the active set. A value that is not a kind is taken as ruby.
const NotationFormat& ActiveNotationFormat(NotationKind kind);

// "ルビ" "傍点" "傍線" "注記" in Shift-JIS bytes; "" for a value that is not a kind.
const char* NotationKindName(NotationKind kind);
bool IsNotationKind(int id);

// How a ruby base is written when the text before it is not known.
enum class BarRule {
    Needed,  // the key alone decides: "｜" unless the base is all of the kanji class
    Always,  // "｜" before the first base of the result
};

// What is known of the text around the key on its line. Readers take a base
// written without "｜" to start where the run of characters of one class
// before "《" starts, so whether a base needs "｜" depends on what stands
// before it; notes that stand on lines of their own need to know whether
// the key has text beside it.
struct NotationContext {
    bool beforeKnown = false;
    std::string before;  // Shift-JIS: the key's line up to the key
    bool afterKnown = false;
    std::string after;   // Shift-JIS: the key's line after the key
    BarRule unknownBefore = BarRule::Needed;
};

// Writes the result and a NUL into destination when it is not null; returns
// the byte count without the NUL. Without a destination it writes nothing and
// returns exactly the same number. A null key or annotation counts as "".
// Without a context nothing is known of the text around the key.
size_t FormatNotation(NotationKind kind, char* destination, const char* key, const char* annotation);
size_t FormatNotation(NotationKind kind, char* destination, const char* key, const char* annotation,
                      const NotationContext& context);

std::string FormatNotationString(NotationKind kind, std::string_view key, std::string_view annotation);
std::string FormatNotationString(NotationKind kind, std::string_view key, std::string_view annotation,
                                 const NotationContext& context);
