// Shared pieces of the data file: folder of a path, the temporary file's name
// and creation, the flags field of a row.
#include "dict/data_file.h"

#include <cstdio>
#include <cstring>

#include "dict/data_file_lines.h"
#include "text/sjis.h"

size_t DataFileFolderLength(std::string_view path) {
    size_t sep = SjisLastPathSeparator(path);
    return sep == std::string_view::npos ? 0 : sep + 1;
}

std::string DataLockPath(std::string_view dataPath) { return std::string(dataPath) + ".lock"; }

uint32_t TempFileStamp(const LocalTimeStamp& t) {
    // The masks keep one field from spilling into the next; the widths 5 + 5 + 6 + 6 + 10 fill the
    // 32 bits. Day 3 at 02:00:00.000 gives 3 | 2 << 5 = 67, written as 00000043 in the name. Month
    // and year are left out, so a stamp can recur, and only the creation itself decides whether a
    // name is free.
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
        if (SysFile* f = CreateNewLocked(name)) return f;
    }
    return nullptr;
}

// The length is tested first because substr throws when its start lies past the end; 6 + 8 + 4
// makes the 18.
bool IsTempFileName(std::string_view name) {
    // "Yomix_" + eight hexadecimal digits + ".tmp"; the settings' writer uses
    // upper-case digits.
    if (name.size() != 18 || name.substr(0, 6) != "Yomix_" || name.substr(14) != ".tmp") return false;
    for (char c : name.substr(6, 8)) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

std::string DataFileMessage(const char* format, std::string_view path, int reason) {
    std::string text(format);
    size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, path);
    // The search resumes behind the inserted path, so a %s inside the path itself is not replaced:
    // with the first %s at 1 and a path of 8 bytes it goes on from 9.
    at = text.find("%s", at == std::string::npos ? 0 : at + path.size());
    if (at != std::string::npos) text.replace(at, 2, "Yomix");
    std::string why = SysErrorText(reason);
    if (!why.empty()) text += "\r\n" + why;
    return text;
}

uint64_t RowKeyHash(std::string_view key) { return HashBytes(key); }

// Only the low 16 bits of flags count. They are hashed as two bytes, low byte first, and the ruby
// string continues from that hash.
uint64_t RowContentHash(int32_t flags, std::string_view ruby) {
    char bits[2] = {static_cast<char>(flags & 0xFF), static_cast<char>((flags >> 8) & 0xFF)};
    return HashBytes(ruby, HashBytes(std::string_view(bits, 2)));
}

uint64_t RowHash(uint64_t keyHash, uint64_t contentHash) {
    char bytes[16];
    std::memcpy(bytes, &keyHash, 8);
    std::memcpy(bytes + 8, &contentHash, 8);
    return HashBytes(std::string_view(bytes, sizeof bytes));
}

std::string FormatDataRow(int32_t flags, std::string_view key, std::string_view ruby) {
    std::string row = std::to_string(flags & 0xFFFF);
    row += '\t';
    row += key;
    row += '\t';
    row += ruby;
    return row;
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
        // Growth stops once the value has passed INT32_MAX, so a long run of digits cannot
        // overflow the 64 bits; the loop still steps over the rest.
        if (value <= INT32_MAX) value = value * 10 + (field[i] - '0');
    }
    if (negative) {
        // The negative end reaches one further: -2147483648 is kept as it is, and -2147483649
        // saturates to the same value.
        value = value > int64_t{INT32_MAX} + 1 ? INT32_MIN : -value;
    } else if (value > INT32_MAX) {
        value = INT32_MAX;
    }
    // Wraps instead of saturating: 70000 becomes 4464 and -1 becomes 65535.
    return static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFF);
}

RowVerdict ParseDataRow(std::string_view line, uint32_t maxStringLen, DataRow& row) {
    // The 2 allows for a CR LF whatever the real line end was, so the longest line accepted is 408
    // bytes.
    if (line.size() + 2 > DataMaxLineSize) return RowVerdict::LineTooLong;
    if (line.find('\0') != std::string_view::npos) return RowVerdict::NulByte;
    size_t tab1 = line.find('\t');
    if (tab1 == std::string_view::npos) return RowVerdict::TooFewTabs;
    size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) return RowVerdict::TooFewTabs;
    // Both strings are views into line and last only as long as its bytes do. An empty key or ruby
    // string passes.
    row.key = line.substr(tab1 + 1, tab2 - tab1 - 1);
    row.ruby = line.substr(tab2 + 1);
    if (row.key.size() > maxStringLen) return RowVerdict::KeyTooLong;
    if (row.ruby.size() > maxStringLen) return RowVerdict::RubyTooLong;
    row.flags = ParseRowFlags(line.substr(0, tab1));
    return RowVerdict::Accepted;
}
