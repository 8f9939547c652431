// Reading the e-text notation back as its readers do: where each ruby's base
// starts, and what a text says once its notation is taken out. The formatter's
// output is checked against it, and rubies are gathered from finished texts
// with it. Pure functions over Shift-JIS bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/char_class.h"

struct RubyAsRead {
    std::string_view base;     // the text the ruby is set beside
    std::string_view reading;  // between "《" and "》"
    bool barred = false;       // the base's start was marked with "｜"
};

// Every ruby of text, in order. A base starts right after a "｜" that stands
// before it on the same line, otherwise at the start of the run of characters
// of one class that ends at "《" (a "※［＃…］" note stands for one kanji). A
// "《" with no base before it or no "》" after it on its line is no ruby.
std::vector<RubyAsRead> ReadRubies(std::string_view text);

// text as a reader reads it: without "｜", without the "《…》" of rubies and
// without "［＃…］" notes (a "※［＃…］" note stays: it stands for a character),
// so that 来《き》た reads 来た.
std::string TextAsRead(std::string_view text);

// Where a reader stands at the end of a text: the class of the run of
// characters it is in (Other right after a notation, a line end or a
// character of no class) and whether a "｜" still waits for its "《". A base
// written right after the text without "｜" joins that run, or starts at the
// open "｜".
struct ReaderPosition {
    CharClass run = CharClass::Other;
    bool barOpen = false;
    bool atBar = false;  // the text ends with that "｜": it already marks a base's start
};
ReaderPosition ReaderPositionAfter(std::string_view text);
