// The rows of a data file with the verdict the loader gives each line, for the
// check command: which rows become entries and why the others are skipped.
// The rules are those of EntryStore::Load; a check that disagrees with the
// loader on a file is a fault of this code, and the check command compares
// the two on every file it reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "dict/data_file.h"

enum class RowVerdict {
    Accepted,
    LineTooLong,  // more than DataMaxLineSize bytes with its CR LF; the reader skips it whole
    NulByte,
    TooFewTabs,
    KeyTooLong,
    RubyTooLong,
    NotRead,      // after the store is full the loader reads no further
};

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

        CheckedLine c{++number, RowVerdict::Accepted, line.size(), 0, {}, {}};
        size_t tab1 = line.find('\t');
        size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (accepted >= maxEntries) {
            c.verdict = RowVerdict::NotRead;
        } else if (line.size() + 2 > DataMaxLineSize) {
            c.verdict = RowVerdict::LineTooLong;
        } else if (line.find('\0') != std::string_view::npos) {
            c.verdict = RowVerdict::NulByte;
        } else if (tab2 == std::string_view::npos) {
            c.verdict = RowVerdict::TooFewTabs;
        } else {
            c.key = line.substr(tab1 + 1, tab2 - tab1 - 1);
            c.ruby = line.substr(tab2 + 1);
            if (c.key.size() > maxStringLen) {
                c.verdict = RowVerdict::KeyTooLong;
                c.size = c.key.size();
            } else if (c.ruby.size() > maxStringLen) {
                c.verdict = RowVerdict::RubyTooLong;
                c.size = c.ruby.size();
            } else {
                c.flags = ParseRowFlags(line.substr(0, tab1));
                ++accepted;
            }
        }
        lines.push_back(c);
    }
    return lines;
}
