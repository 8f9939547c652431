// Where a note goes: most notes follow the text they are about, but readers
// apply some only before it or only on a line of their own.
#pragma once

#include <string_view>

enum class NotePlace {
    After,       // right after the text: 東京［＃「東京」に「ママ」の注記］
    Before,      // right before it, on its line: ［＃地付き］（この日記終り）
    LineBefore,  // on a line of its own before it: ［＃ここから１字下げ］
    LineAfter,   // on a line of its own after it: ［＃改ページ］
};

struct PlacedNote {
    NotePlace place = NotePlace::After;
    std::string_view text;  // the note without its mark
};

// A note entry may start with a mark that says where it goes: ">" after the
// text, "<" before it, "<<" on a line of its own before it, ">>" on a line of
// its own after it. An entry without a mark goes where readers need its note
// (so that lists written before marks existed keep working): 地付き and
// 地からＮ字上げ before the text, ここから… on a line before it, ここで…終わり,
// 改ページ, 改丁, 改段 and 改見開き on a line after it; every other note after it.
PlacedNote PlaceNote(std::string_view entry);

// The mark that starts an entry whose note goes at place.
std::string_view NotePlaceMark(NotePlace place);
