// Saving the data file: rows written in blocks to a temporary file beside the
// data file, which then replaces the data file in one step.
#include <cstdio>
#include <cstring>

#include "dict/data_file.h"
#include "dict/entry_store.h"

namespace {

// Collects rows and writes exactly DataBlockSize bytes whenever that many are
// pending; Finish writes the rest. The first failed write stops all writing.
class BlockWriter {
public:
    explicit BlockWriter(SysFile* file) : file_(file) {}

    void Append(const char* data, size_t size) {
        std::memcpy(buffer_ + used_, data, size);
        used_ += size;
        Drain();
    }

    void Row(const Entry& e, size_t maxStringLen) {
        int n = std::snprintf(buffer_ + used_, sizeof buffer_ - used_, "%ld\t%.*s\t%.*s\r\n",
                              static_cast<long>(e.flags & 0xFFFF), static_cast<int>(Length(e.key, maxStringLen)),
                              e.key, static_cast<int>(Length(e.ruby, maxStringLen)), e.ruby);
        if (n < 0 || static_cast<size_t>(n) >= sizeof buffer_ - used_) {
            ok_ = false;  // cannot happen with strings of at most 200 bytes
            return;
        }
        used_ += static_cast<size_t>(n);
        Drain();
    }

    bool Finish() {
        if (ok_ && used_ > 0) ok_ = WriteSysFile(file_, buffer_, used_);
        used_ = 0;
        return ok_;
    }

private:
    static size_t Length(const char* text, size_t limit) {
        size_t n = 0;
        while (n < limit && text[n] != '\0') ++n;
        return n;
    }

    void Drain() {
        if (used_ < DataBlockSize) return;
        if (ok_) ok_ = WriteSysFile(file_, buffer_, DataBlockSize);
        used_ -= DataBlockSize;
        std::memmove(buffer_, buffer_ + DataBlockSize, used_);
    }

    SysFile* file_;
    char buffer_[DataBufferSize];
    size_t used_ = 0;
    bool ok_ = true;
};

enum class WriteResult { Written, NoTempFile, Failed };

// Writes the store to a temporary file beside target and puts it in target's
// place. Every write, the flush and the close are checked; on any failure the
// temporary file is deleted and target is left as it was. changes receives
// the store's change count as of the rows written.
WriteResult WriteDataFile(EntryStore& store, const char* target, uint64_t& changes) {
    std::string tempName;
    SysFileGuard file(CreateUniqueTempFile(target, "Yomix_", tempName));
    if (!file.f) return WriteResult::NoTempFile;

    bool ok;
    {
        // Held while the rows are formatted, so that a ruby dialog committing
        // at this moment cannot change the list under the walk.
        StoreLockGuard guard(&store);
        changes = store.changes;
        BlockWriter writer(file.f);
        writer.Append(DataFileHeader, DataFileHeaderSize);
        uint32_t rows = 0;
        for (const Entry* e = store.head; e && rows < store.maxEntries; e = e->next, ++rows) {
            writer.Row(*e, store.maxStringLen);
        }
        ok = writer.Finish();
    }
    ok = FlushSysFile(file.f) && ok;
    ok = file.Close() && ok;
    if (ok && ReplaceFileAtomically(tempName, target)) return WriteResult::Written;
    DeleteSysFile(tempName);
    return WriteResult::Failed;
}

// "\"%s\"へのデータ書き込みに失敗しました。\r\n別名を付けて保存しますか？"
constexpr char WriteFailedFormat[] =
    "\"%s\"\x82\xd6\x82\xcc\x83\x66\x81\x5b\x83\x5e\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94\x73\x82\xb5"
    "\x82\xdc\x82\xb5\x82\xbd\x81\x42\r\n\x95\xca\x96\xbc\x82\xf0\x95\x74\x82\xaf\x82\xc4\x95\xdb\x91\xb6\x82\xb5"
    "\x82\xdc\x82\xb7\x82\xa9\x81\x48";

int AskAfterFailure(const EntryStore& store, const char* path) {
    if (!store.callbacks.askYesNoCancel) return AnswerCancel;
    char text[StoreFileNameSize + 128];
    std::snprintf(text, sizeof text, WriteFailedFormat, path);
    return store.callbacks.askYesNoCancel(store.callbacks.context, text);
}

}  // namespace

bool EntryStore::Save() {
    char target[StoreFileNameSize];
    {
        StoreLockGuard guard(this);
        if (!dirty) {
            RefreshTitle();
            return true;
        }
        std::memcpy(target, fileName, sizeof target);
    }

    // An untitled store cannot be written anywhere until the user names a
    // file, so it goes straight to the question.
    bool firstAttempt = true;
    for (;;) {
        uint64_t written = 0;
        WriteResult result = target[0] ? WriteDataFile(*this, target, written) : WriteResult::Failed;
        if (result == WriteResult::Written) {
            StoreLockGuard guard(this);
            // An entry committed after the rows were written keeps the store dirty.
            if (changes == written) dirty = false;
            RefreshTitle();
            return true;
        }
        if (result == WriteResult::NoTempFile && firstAttempt) return false;
        firstAttempt = false;

        switch (AskAfterFailure(*this, target)) {
        case AnswerYes: {
            char chosen[StoreFileNameSize];
            std::memcpy(chosen, target, sizeof chosen);
            if (!callbacks.chooseDataFile || !callbacks.chooseDataFile(callbacks.context, true, chosen, sizeof chosen, nullptr)) {
                return false;
            }
            chosen[sizeof chosen - 1] = '\0';
            std::memcpy(target, chosen, sizeof target);
            SetFileName(target);
            break;
        }
        case AnswerNo: {
            // The changes stay in memory only; the store no longer asks to be saved.
            StoreLockGuard guard(this);
            dirty = false;
            RefreshTitle();
            return true;
        }
        default:
            return false;
        }
    }
}
