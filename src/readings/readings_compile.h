// Compiles the open dictionary's word list (EUC-JP CSV: surface, left id,
// right id, cost, part of speech in four columns, conjugation type and form,
// base form, reading, ...) and its connection-cost table ("RIGHTS LEFTS",
// then "RIGHT LEFT COST" lines) into the bytes of "YomixReadings.dic",
// with the on readings of a kanji table (see readings/kanji_table.h) for the
// kanji that no word has alone; the table may be empty.
//
// Kept: words whose surface has a kanji and whose surface and reading both
// have a cp932 form; readings are turned into hiragana by the program's own
// rule. The bytes depend on the input alone.
#pragma once

#include <string>
#include <string_view>

// False, with a reason in error, when the connection table is unusable.
bool CompileReadings(std::string_view csvEuc, std::string_view matrixText, std::string_view kanjiTable, std::string& out,
                     std::string& error);
