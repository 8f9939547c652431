// The dictionary written out as UTF-8 text, for other programs and people
// to read: a byte order mark, the data file's own header "フラグ<TAB>キー文字列
// <TAB>ルビ文字列" and one "FLAGS<TAB>KEY<TAB>RUBY" row per entry in usage
// order, CR LF line ends (every Notepad since Windows XP opens such a file as
// UTF-8, whatever the system's code page). The data file itself stays as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct EntryStore;

// The whole text of the export; lossy counts the entries with a byte that is
// no Shift-JIS character (written as U+FFFD). Holds the store's lock.
std::string DictionaryAsUtf8(EntryStore& store, size_t& entries, size_t& lossy);

struct ExportOutcome {
    enum Result { Done, DataFileItself, Failed } result = Failed;
    size_t entries = 0;
    size_t lossy = 0;
    int error = 0;  // Failed: the file seam's reason
};

// Writes the export to path (a path of the file seam) through a temporary
// file beside it that then takes its place, so that a failed write leaves an
// earlier file of that name as it was. Refuses the store's own data file.
ExportOutcome ExportDictionary(EntryStore& store, std::string_view path);
