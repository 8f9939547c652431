// Shared pieces of the data file: folder of a path, the temporary file's name
// and creation, the flags field of a row.
#include "dict/data_file.h"

#include <cstdio>

#include "text/sjis.h"

size_t DataFileFolderLength(std::string_view path) {
#ifdef _WIN32
    size_t sep = SjisLastBackslash(path);
#else
    size_t sep = SjisLastPathSeparator(path);
#endif
    return sep == std::string_view::npos ? 0 : sep + 1;
}

uint32_t TempFileStamp(const LocalTimeStamp& t) {
    return (static_cast<uint32_t>(t.day) & 0x1F) | (static_cast<uint32_t>(t.hour) & 0x1F) << 5 |
           (static_cast<uint32_t>(t.minute) & 0x3F) << 10 | (static_cast<uint32_t>(t.second) & 0x3F) << 16 |
           (static_cast<uint32_t>(t.millisecond) & 0x3FF) << 22;
}

SysFile* CreateUniqueTempFile(std::string_view path, std::string_view prefix, std::string& name) {
    std::string_view folder = path.substr(0, DataFileFolderLength(path));
    uint32_t stamp = TempFileStamp(CurrentLocalTime());
    for (uint32_t attempt = 0; attempt < 256; ++attempt) {
        char number[16];
        std::snprintf(number, sizeof number, "%08x.tmp", static_cast<unsigned>(stamp + attempt));
        name.assign(folder);
        name.append(prefix);
        name.append(number);
        if (SysFile* f = CreateNewNoShare(name)) return f;
    }
    return nullptr;
}

int32_t ParseRowFlags(std::string_view field) {
    size_t i = 0;
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < field.size() && blank(field[i])) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    // Saturates at the range of a 32-bit long, as the conversion it mirrors
    // does; the low 16 bits of either end are then 65535 and 0.
    int64_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        if (value <= INT32_MAX) value = value * 10 + (field[i] - '0');
    }
    if (negative) {
        value = value > int64_t{INT32_MAX} + 1 ? INT32_MIN : -value;
    } else if (value > INT32_MAX) {
        value = INT32_MAX;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFF);
}

RowVerdict ParseDataRow(std::string_view line, uint32_t maxStringLen, DataRow& row) {
    if (line.size() + 2 > DataMaxLineSize) return RowVerdict::LineTooLong;
    if (line.find('\0') != std::string_view::npos) return RowVerdict::NulByte;
    size_t tab1 = line.find('\t');
    if (tab1 == std::string_view::npos) return RowVerdict::TooFewTabs;
    size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) return RowVerdict::TooFewTabs;
    row.key = line.substr(tab1 + 1, tab2 - tab1 - 1);
    row.ruby = line.substr(tab2 + 1);
    if (row.key.size() > maxStringLen) return RowVerdict::KeyTooLong;
    if (row.ruby.size() > maxStringLen) return RowVerdict::RubyTooLong;
    row.flags = ParseRowFlags(line.substr(0, tab1));
    return RowVerdict::Accepted;
}
