// The rows of a data file with the verdict the loader gives each line, for the
// check command: which rows become entries, why the others are skipped, and
// which of those a save keeps. The row rule is the loader's own
// (ParseDataRow) and the lines come from the loader's own reader, one at a
// time, so that a file of any size is checked in bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dict/data_file.h"
#include "dict/data_file_lines.h"

struct CheckedLine {
    size_t number;       // line of the file, the header being line 1
    RowVerdict verdict;
    LineFate fate;       // what a save does with it
    size_t size;         // bytes of the line, key or ruby the verdict is about
    int32_t flags;       // Accepted rows: the fields as the entry gets them
    std::string_view key;
    std::string_view ruby;
};

enum class CheckResult { Done, NotDataFile, ReadFailed };

// Hands every line after the header of the open data file to onLine(const
// CheckedLine&); its views are valid during the call only. Once maxEntries
// rows are accepted, further good rows are NotRead (a save keeps them).
template <typename OnLine>
CheckResult CheckDataRows(SysFile* file, uint32_t maxStringLen, uint32_t maxEntries, OnLine onLine) {
    DataLineReader reader(file);
    if (!reader.ReadHeader()) return reader.Failed() ? CheckResult::ReadFailed : CheckResult::NotDataFile;
    uint32_t accepted = 0;
    size_t number = 1, longSize = 0;
    LinePiece piece;
    while (reader.Next(piece)) {
        if (!piece.whole) {
            // A line too long to be seen whole is measured piece by piece.
            longSize += piece.text.size();
            if (!piece.last) continue;
            onLine(CheckedLine{++number, RowVerdict::LineTooLong, LineFate::Kept, longSize, 0, {}, {}});
            longSize = 0;
            continue;
        }
        DataRow row;
        RowVerdict verdict = ParseDataRow(piece.text, maxStringLen, row);
        CheckedLine c{++number, verdict, FateOf(verdict, piece.text.empty()), piece.text.size(), 0, row.key, row.ruby};
        if (verdict == RowVerdict::KeyTooLong) c.size = row.key.size();
        if (verdict == RowVerdict::RubyTooLong) c.size = row.ruby.size();
        if (verdict == RowVerdict::Accepted) {
            if (accepted < maxEntries) {
                c.flags = row.flags;
                ++accepted;
            } else {
                c.verdict = RowVerdict::NotRead;
                c.fate = LineFate::Kept;
            }
        }
        onLine(c);
    }
    return reader.Failed() ? CheckResult::ReadFailed : CheckResult::Done;
}
