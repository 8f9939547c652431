#include "dict/data_file_lines.h"

#include <cstring>

uint64_t HashBytes(std::string_view bytes, uint64_t seed) {
    uint64_t h = seed;
    // The unsigned type matters: a signed char of 0x80 or above would spread its sign over the
    // upper bits of the hash.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

void DataLineReader::Fill() {
    if (pos_ > 0) {
        std::memmove(buffer_, buffer_ + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    while (!atEnd_ && end_ < DataMaxLineSize) {
        // At most 409 bytes are held here, so at least 8604 - 1 - 409 = 8194 are free: a full
        // block fits, and one byte stays for the closing NUL.
        size_t room = sizeof buffer_ - 1 - end_;
        long n = ReadSysFile(file_, buffer_ + end_, room < DataBlockSize ? room : DataBlockSize);
        if (n <= 0) {
            failed_ = n < 0;
            atEnd_ = true;
        } else {
            hash_ = HashBytes(std::string_view(buffer_ + end_, static_cast<size_t>(n)), hash_);
            bytesRead_ += static_cast<uint64_t>(n);
            end_ += static_cast<size_t>(n);
        }
    }
    buffer_[end_] = '\0';
}

namespace {

// The first CR or LF; npos when there is none. memchr finds each in long
// strides; the text is searched a line's greatest length at a time, so that
// in a file of CR line ends the LF is not looked for up to the buffer's end
// for every line.
size_t LineEnd(std::string_view text) {
    for (size_t from = 0; from < text.size(); from += DataMaxLineSize) {
        const char* at = text.data() + from;
        size_t reach = text.size() - from < DataMaxLineSize ? text.size() - from : DataMaxLineSize;
        const void* lf = std::memchr(at, '\n', reach);
        size_t lfAt = lf ? static_cast<size_t>(static_cast<const char*>(lf) - at) : reach;
        if (const void* cr = std::memchr(at, '\r', lfAt)) return from + static_cast<size_t>(static_cast<const char*>(cr) - at);
        if (lf) return from + lfAt;
    }
    return std::string_view::npos;
}

}  // namespace

bool DataLineReader::ReadHeader() {
    Fill();
    // "フラグ\tキー文字列\tルビ文字列" and its line end, which may be LF or CR
    // as well in a file that passed through another system's tools.
    constexpr size_t text = DataFileHeaderSize - 2;
    std::string_view rest = Unread();
    // A header without a line end is refused here, which also keeps rest[text] in range.
    if (failed_ || rest.size() <= text || std::memcmp(rest.data(), DataFileHeader, text) != 0) return false;
    if (rest.substr(text, 2) == "\r\n") {
        pos_ += text + 2;
    } else if (rest[text] == '\n' || rest[text] == '\r') {
        pos_ += text + 1;
    } else {
        return false;
    }
    return true;
}

bool DataLineReader::Next(LinePiece& piece) {
    constexpr size_t longest = DataMaxLineSize - 2;
    if (end_ - pos_ < DataMaxLineSize) Fill();
    std::string_view rest = Unread();
    if (failed_) return false;
    size_t stop = LineEnd(rest);
    // For a whole line the LF is in view: with 410 bytes unread and a CR at 408 at the latest, it
    // sits at 409.
    auto endLength = [&](size_t at) { return rest[at] == '\r' && at + 1 < rest.size() && rest[at + 1] == '\n' ? 2 : 1; };

    if (!inLongLine_) {
        if (rest.empty()) return false;
        if (stop != std::string_view::npos && stop <= longest) {
            piece = {rest.substr(0, stop), true, true};
            pos_ += stop + endLength(stop);
            return true;
        }
        if (stop == std::string_view::npos && atEnd_ && rest.size() <= longest) {
            piece = {rest, true, true};
            pos_ = end_;
            return true;
        }
        inLongLine_ = true;
    }
    // A piece of a line too long to be seen whole.
    if (stop != std::string_view::npos && (rest[stop] == '\n' || stop + 1 < rest.size() || atEnd_)) {
        piece = {rest.substr(0, stop), false, true};
        pos_ += stop + endLength(stop);
        inLongLine_ = false;
        return true;
    }
    // The rest may be empty when the long line ended with the previous piece; the empty piece
    // still carries last, which closes the line.
    if (atEnd_) {
        piece = {rest, false, true};
        pos_ = end_;
        inLongLine_ = false;
        return true;
    }
    // Everything unread, but a final CR, whose LF may begin the next block.
    size_t take = stop != std::string_view::npos ? stop : rest.size();
    piece = {rest.substr(0, take), false, false};
    pos_ += take;
    return true;
}

void DataLineReader::ReadToEnd() {
    while (!atEnd_) {
        // Dropping the unread bytes is what lets Fill read on: with 410 or more of them left it
        // would read nothing and the loop would not end.
        pos_ = end_;
        Fill();
    }
    pos_ = end_;
}

LineFate FateOf(RowVerdict verdict, bool emptyLine) {
    if (verdict == RowVerdict::Accepted) return LineFate::Entry;
    return emptyLine ? LineFate::Dropped : LineFate::Kept;
}
