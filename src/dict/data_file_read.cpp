// Loading the data file: a block reader that hands out whole lines, the row
// rules, and EntryStore::Load.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "dict/data_file.h"
#include "dict/entry_store.h"

namespace {

// Reads the file in blocks of DataBlockSize bytes. Before each line, when
// fewer than DataMaxLineSize unread bytes are left and the file has more, the
// unread bytes move to the front and the next block is appended, so every line
// of up to DataMaxLineSize bytes with its CR LF is seen whole.
//
// Longer lines never come from the writer. Such a line is skipped whole: the
// reader drops bytes until the CR LF that ends it and goes on with the next
// line, so nothing after it is lost and nothing outside the buffer is read.
// Lines are measured by length, never by a terminator, so a NUL inside the
// data cannot end a line early.
class BlockReader {
public:
    explicit BlockReader(SysFile* file) : file_(file) {}

    // Makes sure the buffer holds at least DataMaxLineSize unread bytes, or
    // everything up to the end of the file.
    void Fill() {
        if (pos_ > 0) {
            std::memmove(buffer_, buffer_ + pos_, end_ - pos_);
            end_ -= pos_;
            pos_ = 0;
        }
        while (!atEnd_ && end_ < DataMaxLineSize) {
            size_t room = sizeof buffer_ - 1 - end_;
            long n = ReadSysFile(file_, buffer_ + end_, room < DataBlockSize ? room : DataBlockSize);
            if (n <= 0) {
                failed_ = n < 0;
                atEnd_ = true;
            } else {
                end_ += static_cast<size_t>(n);
            }
        }
        buffer_[end_] = '\0';
    }

    std::string_view Unread() const { return std::string_view(buffer_ + pos_, end_ - pos_); }
    void Consume(size_t n) { pos_ += n; }
    bool Failed() const { return failed_; }

    // The next line without its CR LF; false at the end of the data. The view
    // stays valid until the next call.
    bool NextLine(std::string_view& line) {
        for (;;) {
            if (end_ - pos_ < DataMaxLineSize) Fill();
            std::string_view rest = Unread();
            if (rest.empty()) return false;
            size_t crlf = rest.find("\r\n");
            if (crlf != std::string_view::npos) {
                pos_ += crlf + 2;
                if (crlf + 2 > DataMaxLineSize) continue;
                line = rest.substr(0, crlf);
                return true;
            }
            if (atEnd_) {  // the last line, without CR LF
                pos_ = end_;
                if (rest.size() + 2 > DataMaxLineSize) continue;
                line = rest;
                return true;
            }
            SkipLongLine();
        }
    }

private:
    void SkipLongLine() {
        for (;;) {
            // Keep a final CR: its LF may start the next block.
            pos_ = end_ > pos_ && buffer_[end_ - 1] == '\r' ? end_ - 1 : end_;
            Fill();
            std::string_view rest = Unread();
            size_t crlf = rest.find("\r\n");
            if (crlf != std::string_view::npos) {
                pos_ += crlf + 2;
                return;
            }
            if (atEnd_) {
                pos_ = end_;
                return;
            }
        }
    }

    SysFile* file_;
    char buffer_[DataBufferSize];
    size_t pos_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
};

// Entries read so far, linked in file order; handed to the store at the end.
struct LoadedList {
    Entry* first = nullptr;
    Entry* last = nullptr;
    uint32_t count = 0;

    void Append(Entry* e) {
        (last ? last->next : first) = e;
        last = e;
        ++count;
    }
};

enum class RowResult { Skipped, Added, OutOfMemory };

RowResult ReadRow(EntryStore& store, std::string_view line, LoadedList& list) {
    DataRow row;
    if (ParseDataRow(line, store.maxStringLen, row) != RowVerdict::Accepted) return RowResult::Skipped;
    Entry* e = store.MakeEntry(row.flags, row.key.data(), row.key.size(), row.ruby.data(), row.ruby.size());
    if (!e) return RowResult::OutOfMemory;
    list.Append(e);
    return RowResult::Added;
}

void FreeList(EntryStore& store, LoadedList& list) {
    for (Entry* e = list.first; e;) {
        Entry* next = e->next;
        store.FreeEntry(e);
        e = next;
    }
}

void ShowPathMessage(const EntryStore& store, const char* format, const char* path) {
    if (!store.callbacks.showMessage) return;
    char text[StoreFileNameSize + 128];
    std::snprintf(text, sizeof text, format, path, "Yomix");
    store.callbacks.showMessage(store.callbacks.context, text);
}

// "\"%s\"を開けません。"
constexpr char CannotOpenFormat[] = "\"%s\"\x82\xf0\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1\x81\x42";
// "\"%s\"は%sのデータファイルではありません。"
constexpr char NotDataFileFormat[] =
    "\"%s\"\x82\xcd%s\x82\xcc\x83\x66\x81\x5b\x83\x5e\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc5\x82\xcd\x82\xa0"
    "\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42";

}  // namespace

bool EntryStore::Load(const char* path) {
    if (!path) path = "";
    // A path that does not fit fileName could only be saved under a cut-down name.
    if (std::strlen(path) >= sizeof fileName) {
        ShowPathMessage(*this, CannotOpenFormat, path);
        return false;
    }
    SysOpenError why = SysOpenError::Other;
    SysFileGuard file(OpenExistingNoShare(path, &why));
    if (!file.f) {
        if (why == SysOpenError::NotFound) {
            SetFileName(path);
            return true;
        }
        ShowPathMessage(*this, CannotOpenFormat, path);
        return false;
    }

    BlockReader reader(file.f);
    reader.Fill();
    std::string_view first = reader.Unread();
    if (reader.Failed() || first.size() < DataFileHeaderSize ||
        std::memcmp(first.data(), DataFileHeader, DataFileHeaderSize) != 0) {
        file.Close();
        ShowPathMessage(*this, reader.Failed() ? CannotOpenFormat : NotDataFileFormat, path);
        return false;
    }
    reader.Consume(DataFileHeaderSize);

    // The rows are read without the lock and linked in one step at the end.
    LoadedList list;
    uint32_t room = maxEntries > count ? maxEntries - count : 0;
    std::string_view line;
    bool ok = true;
    while (list.count < room && reader.NextLine(line)) {
        if (ReadRow(*this, line, list) == RowResult::OutOfMemory) {
            ok = false;
            break;
        }
    }
    // A read error or a lack of memory leaves part of the file unread; a
    // store holding only that part would overwrite the file with it on saving.
    if (!ok || reader.Failed()) {
        file.Close();
        FreeList(*this, list);
        ShowPathMessage(*this, CannotOpenFormat, path);
        return false;
    }
    file.Close();

    Lock();
    if (list.first) {
        Entry** end = &head;
        while (*end) end = &(*end)->next;
        *end = list.first;
        count += list.count;
    }
    std::memcpy(fileName, path, std::strlen(path) + 1);
    dirty = false;
    ++changes;
    RefreshTitle();
    Unlock();
    return true;
}
