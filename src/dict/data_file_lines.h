// Reading a data file line by line in blocks, with the memory it needs
// bounded whatever the file holds: the loader, the save (which reads the file
// again to keep what it cannot load and what another program added) and the
// tool's check all read through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/filesys.h"
#include "dict/data_file.h"

// FNV-1a over bytes, continued from seed.
uint64_t HashBytes(std::string_view bytes, uint64_t seed = 14695981039346656037ull);

// One piece of a line. A line of up to DataMaxLineSize - 2 bytes comes whole
// (whole and last set); a longer one comes in pieces, the last with last set,
// so that it can be copied without being held.
struct LinePiece {
    std::string_view text;
    bool whole = false;
    bool last = false;
};

// Reads blocks of DataBlockSize bytes. Before each line, when fewer than
// DataMaxLineSize unread bytes are left and the file has more, the unread
// bytes move to the front and the next block is appended. CR LF, LF and CR
// each end a line; the last line may lack an end. Lines are measured by
// length, never by a terminator, so a NUL cannot end one early.
class DataLineReader {
public:
    explicit DataLineReader(SysFile* file) : file_(file) {}

    // The header line at the start (with CR LF, LF or CR): true and consumed
    // when it is there. A read error counts as no header; see Failed.
    bool ReadHeader();
    // The next piece; false at the end of the data (or after a read error).
    bool Next(LinePiece& piece);
    // Reads what is left, for the hash and the size.
    void ReadToEnd();

    bool Failed() const { return failed_; }
    uint64_t Hash() const { return hash_; }
    uint64_t BytesRead() const { return bytesRead_; }

private:
    void Fill();
    std::string_view Unread() const { return std::string_view(buffer_ + pos_, end_ - pos_); }

    SysFile* file_;
    char buffer_[DataBufferSize];
    size_t pos_ = 0, end_ = 0;
    bool atEnd_ = false, failed_ = false, inLongLine_ = false;
    uint64_t hash_ = HashBytes({});
    uint64_t bytesRead_ = 0;
};

// What a save does with a line the loader did not make an entry of.
enum class LineFate {
    Entry,    // loaded
    Kept,     // cannot be loaded under these limits (a good row after the
              // store is full among them): written back as it is
    Dropped,  // an empty line
};
LineFate FateOf(RowVerdict verdict, bool emptyLine);
