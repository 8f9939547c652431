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

// Writes the result and a NUL into destination when it is not null; returns
// the byte count without the NUL. Without a destination it writes nothing and
// returns exactly the same number. A null key or annotation counts as "".
size_t FormatNotation(NotationKind kind, char* destination, const char* key, const char* annotation);

std::string FormatNotationString(NotationKind kind, std::string_view key, std::string_view annotation);
