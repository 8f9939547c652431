// The rows of a data file with the verdict the loader gives each line, for the
// check command: which rows become entries and why the others are skipped.
// The row rule is the loader's own (ParseDataRow); the line splitting here
// works on the whole file at once, and the check command compares its
// accepted rows with what the loader read on every file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "dict/data_file.h"

struct CheckedLine {
    size_t number;       // line of the file, the header being line 1
    RowVerdict verdict;
    size_t size;         // bytes of the line, key or ruby the verdict is about
    int32_t flags;       // Accepted rows: the fields as the entry gets them
    std::string_view key;
    std::string_view ruby;
};

// Every line of rows, the data file's bytes after its header. Lines end at
// CR LF; the last one may lack it.
inline std::vector<CheckedLine> CheckDataRows(std::string_view rows, uint32_t maxStringLen, uint32_t maxEntries) {
    std::vector<CheckedLine> lines;
    uint32_t accepted = 0;
    size_t number = 1;
    for (size_t pos = 0; pos < rows.size();) {
        size_t crlf = rows.find("\r\n", pos);
        size_t end = crlf == std::string_view::npos ? rows.size() : crlf;
        std::string_view line = rows.substr(pos, end - pos);
        pos = crlf == std::string_view::npos ? rows.size() : crlf + 2;

        CheckedLine c{++number, RowVerdict::NotRead, line.size(), 0, {}, {}};
        if (accepted < maxEntries) {
            DataRow row;
            c.verdict = ParseDataRow(line, maxStringLen, row);
            c.key = row.key;
            c.ruby = row.ruby;
            if (c.verdict == RowVerdict::KeyTooLong) c.size = row.key.size();
            if (c.verdict == RowVerdict::RubyTooLong) c.size = row.ruby.size();
            if (c.verdict == RowVerdict::Accepted) {
                c.flags = row.flags;
                ++accepted;
            }
        }
        lines.push_back(c);
    }
    return lines;
}
