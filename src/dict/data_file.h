// Pieces of the data file that are not members of the store: the header, the
// folder part of a path, the temporary file beside the data file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/filesys.h"

// "フラグ\tキー文字列\tルビ文字列\r\n", the first 30 bytes of every data file.
inline constexpr char DataFileHeader[] =
    "\x83\x74\x83\x89\x83\x4f\t\x83\x4c\x81\x5b\x95\xb6\x8e\x9a\x97\xf1\t\x83\x8b\x83\x72\x95\xb6\x8e\x9a\x97\xf1\r\n";
inline constexpr size_t DataFileHeaderSize = sizeof DataFileHeader - 1;
static_assert(DataFileHeaderSize == 30);

// Block size of the reader and the writer, and the longest line (with its
// CR LF) the reader sees whole; the writer's longest row is 409 bytes.
enum : size_t { DataBlockSize = 8192, DataMaxLineSize = 410, DataBufferSize = DataBlockSize + DataMaxLineSize + 2 };

// Length of the folder part of path, its last separator included; 0 when the
// path names no folder. A separator is a backslash or a slash that is a
// character of its own (not the second byte of a double-byte character such
// as 表): both systems take either.
size_t DataFileFolderLength(std::string_view path);

// The side file that holds the data file's lock: the data file's path with
// ".lock" after it. It is made on first use and never deleted or replaced.
std::string DataLockPath(std::string_view dataPath);

// The temporary file's number before the attempt is added: day in bits 0-4,
// hour 5-9, minute 10-15, second 16-21, millisecond 22-31.
uint32_t TempFileStamp(const LocalTimeStamp& time);

// Creates folder-of-path + prefix + "%08x.tmp" for reading and writing,
// shared with nobody, only if the name is new; tries 256 numbers from the
// current time's stamp on. name holds the name tried last. Null when every
// attempt failed.
SysFile* CreateUniqueTempFile(std::string_view path, std::string_view prefix, std::string& name);

// True for "Yomix_" + eight hexadecimal digits + ".tmp".
bool IsTempFileName(std::string_view name);

// A message of the data file: format with the path (and the program's name
// as a second %s), then the system's reason on a line of its own.
std::string DataFileMessage(const char* format, std::string_view path, int reason);

// "\"%s\"を開けません。"
inline constexpr char CannotOpenFormat[] = "\"%s\"\x82\xf0\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1\x81\x42";
// "\"%s\"は%sのデータファイルではありません。"
inline constexpr char NotDataFileFormat[] =
    "\"%s\"\x82\xcd%s\x82\xcc\x83\x66\x81\x5b\x83\x5e\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc5\x82\xcd\x82\xa0"
    "\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42";

// What the merge of a save compares: a row's key, its flags and ruby, and
// the whole row.
uint64_t RowKeyHash(std::string_view key);
uint64_t RowContentHash(int32_t flags, std::string_view ruby);
uint64_t RowHash(uint64_t keyHash, uint64_t contentHash);

// A row as the writer writes it, without its CR LF.
std::string FormatDataRow(int32_t flags, std::string_view key, std::string_view ruby);

// The flags field of a row read the way strtol reads a decimal number
// (leading blanks, an optional sign, digits up to the first non-digit; none
// give 0), then cut to its low 16 bits.
int32_t ParseRowFlags(std::string_view field);

// What the loader makes of one line (without its CR LF). A row is flags TAB
// key TAB ruby; the ruby keeps any further tabs. A row with a NUL byte, fewer
// than two tabs, or a key or ruby string longer than maxStringLen is skipped:
// a NUL would silently cut the stored key or ruby string short, and no row
// the writer produces holds one.
enum class RowVerdict {
    Accepted,
    LineTooLong,  // more than DataMaxLineSize bytes with its CR LF; skipped whole
    NulByte,
    TooFewTabs,
    KeyTooLong,
    RubyTooLong,
    NotRead,      // a good row after the store is full: kept unread, as it is
};

struct DataRow {
    int32_t flags = 0;
    std::string_view key;
    std::string_view ruby;
};

// The verdict on line; row gets the fields of an accepted row, and the key
// and ruby of a row whose string is too long.
RowVerdict ParseDataRow(std::string_view line, uint32_t maxStringLen, DataRow& row);
