// Saving the data file: under the file's lock, what another program changed
// is merged in, the rows are written in blocks to a temporary file beside the
// data file, rows the loader could not read follow them unchanged, and the
// temporary file then replaces the data file in one step.
#include <cstdio>
#include <cstring>
#include <string>

#include "dict/data_file.h"
#include "dict/data_file_lines.h"
#include "dict/data_file_merge.h"
#include "dict/entry_store.h"

namespace {

// Collects rows and writes exactly DataBlockSize bytes whenever that many are
// pending; Finish writes the rest. The first failed write stops all writing.
class BlockWriter {
public:
    explicit BlockWriter(SysFile* file) : file_(file) {}

    // Any number of bytes, passed on in blocks.
    void Append(const char* data, size_t size) {
        while (size > 0) {
            size_t room = sizeof buffer_ - used_;  // Drain leaves fewer than DataBlockSize pending
            size_t n = size < room ? size : room;
            std::memcpy(buffer_ + used_, data, n);
            used_ += n;
            data += n;
            size -= n;
            Drain();
        }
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
        if (used_ > 0) Put(buffer_, used_);
        used_ = 0;
        return ok_;
    }
    bool Ok() const { return ok_; }
    uint64_t Size() const { return size_; }
    uint64_t Hash() const { return hash_; }

private:
    static size_t Length(const char* text, size_t limit) {
        size_t n = 0;
        while (n < limit && text[n] != '\0') ++n;
        return n;
    }

    void Put(const char* data, size_t size) {
        if (ok_) ok_ = WriteSysFile(file_, data, size);
        hash_ = HashBytes(std::string_view(data, size), hash_);
        size_ += size;
    }

    void Drain() {
        if (used_ < DataBlockSize) return;
        Put(buffer_, DataBlockSize);
        used_ -= DataBlockSize;
        std::memmove(buffer_, buffer_ + DataBlockSize, used_);
    }

    SysFile* file_;
    char buffer_[DataBufferSize];
    size_t used_ = 0;
    bool ok_ = true;
    uint64_t size_ = 0;
    uint64_t hash_ = HashBytes({});
};

// Writes back, after the entries, every line of the file as it is now that
// the loader cannot read under the store's limits: they are not the store's
// to drop. Over-long lines are copied piece by piece. Line ends become CR LF.
bool CopyKeptLines(SysFile* file, uint32_t maxStringLen, BlockWriter& writer, uint64_t& kept) {
    kept = 0;
    if (!RewindSysFile(file)) return false;
    DataLineReader reader(file);
    if (!reader.ReadHeader()) return !reader.Failed();
    LinePiece piece;
    while (reader.Next(piece)) {
        if (!piece.whole) {
            writer.Append(piece.text.data(), piece.text.size());
            if (piece.last) {
                writer.Append("\r\n", 2);
                ++kept;
            }
            continue;
        }
        DataRow row;
        RowVerdict verdict = ParseDataRow(piece.text, maxStringLen, row);
        if (FateOf(verdict, piece.text.empty()) != LineFate::Kept) continue;
        writer.Append(piece.text.data(), piece.text.size());
        writer.Append("\r\n", 2);
        ++kept;
    }
    return !reader.Failed();
}

enum class WriteResult { Written, NoTempFile, Failed };

struct WriteOutcome {
    WriteResult result = WriteResult::Failed;
    int reason = 0;            // SysLastError of the failure
    bool notDataFile = false;  // the file is no data file any more
    bool tookOver = false;     // entries came from another program's changes
};

WriteOutcome Fail(WriteResult result, int reason) { return {result, reason, false, false}; }

// The reason of the first failure among the steps of writing the temporary file.
struct FirstFailure {
    bool ok = true;
    int reason = 0;
    void Step(bool done) {
        if (!done && ok) reason = SysLastError();
        ok = ok && done;
    }
};

// Writes the store to a temporary file beside target and puts it in target's
// place. Every write, the flush and the close are checked; on any failure the
// temporary file is deleted and target is left as it was. changes receives
// the store's change count as of the rows written.
WriteOutcome WriteDataFile(EntryStore& store, const char* target, uint64_t& changes) {
    if (!target[0]) return Fail(WriteResult::Failed, 0);
    // A link stays a link: the file it names is the one replaced.
    const std::string real = ResolveLinkTarget(target);
    WriteOutcome outcome;
    for (int attempt = 0; attempt < 5; ++attempt) {
        SysOpenError why = SysOpenError::None;
        SysFile* held = store.heldFile;
        SysFileGuard own(held ? nullptr : OpenLockedFile(real, true, store.lockWaitMs, &why));
        SysFile* current = held ? held : own.f;
        if (!current && why != SysOpenError::NotFound) return Fail(WriteResult::Failed, SysLastError());
        if (current) {
            SysFileInfo info;
            if (!GetSysFileInfo(current, info)) return Fail(WriteResult::Failed, SysLastError());
            if (info.notWritable) return Fail(WriteResult::Failed, info.notWritable);
        }
        // The rows of a file the store never read (a new name, or one chosen
        // to be overwritten) are not merged or kept.
        const bool ownFile = store.fileState.known && current;

        std::string tempName;
        SysFileGuard temp(CreateUniqueTempFile(real, "Yomix_", tempName));
        if (!temp.f) return Fail(WriteResult::NoTempFile, SysLastError());
        if (current) CopyFileAccess(temp.f, current);

        BlockWriter writer(temp.f);
        FirstFailure steps;
        bool changedFile = false;
        {
            // Held while the file is merged and the rows are formatted, so that
            // a ruby dialog committing at this moment cannot change the list
            // under the walk.
            StoreLockGuard guard(&store);
            if (ownFile) {
                bool tookOver = false;
                MergeResult merged = MergeChangedFile(store, current, tookOver);
                changedFile = merged != MergeResult::Unchanged;
                outcome.tookOver = outcome.tookOver || tookOver;
                outcome.notDataFile = merged == MergeResult::NotDataFile;
                steps.Step(merged != MergeResult::ReadFailed);
                if (outcome.notDataFile) steps = {false, 0};
            }
            changes = store.changes;
            writer.Append(DataFileHeader, DataFileHeaderSize);
            uint32_t rows = 0;
            for (const Entry* e = store.head; steps.ok && e && rows < store.maxEntries; e = e->next, ++rows) {
                writer.Row(*e, store.maxStringLen);
            }
        }
        // A file as it was read or written has lines to keep only when it had
        // them then; one another program changed is looked through.
        uint64_t kept = 0;
        bool mayKeep = changedFile || store.fileState.keptLines > 0;
        if (steps.ok && ownFile && mayKeep) steps.Step(CopyKeptLines(current, store.maxStringLen, writer, kept));
        if (steps.ok) steps.Step(writer.Finish());
        if (steps.ok) steps.Step(FlushSysFile(temp.f));
        steps.Step(temp.Close());
        if (!steps.ok) {
            // A file that is no data file any more is not overwritten either.
            DeleteSysFile(tempName);
            outcome.result = WriteResult::Failed;
            outcome.reason = steps.reason;
            return outcome;
        }
        PlaceResult placed = PutFileInPlace(tempName, real, current != nullptr);
        if (placed == PlaceResult::Done) {
            // The file held is the one just replaced.
            if (held) {
                CloseSysFile(held);
                store.heldFile = nullptr;
            }
            StoreLockGuard guard(&store);
            store.fileState = {true, true, writer.Size(), writer.Hash(), kept};
            store.RecordBaseRows();
            outcome.result = WriteResult::Written;
            return outcome;
        }
        outcome.reason = SysLastError();
        DeleteSysFile(tempName);
        if (placed != PlaceResult::TargetAppeared) return outcome;
        // Another program created the file meanwhile: its rows are merged in
        // on the next attempt, and every entry here counts as this store's own.
        StoreLockGuard guard(&store);
        if (!store.fileState.known) {
            store.fileState = {true, false, 0, 0, 0};
            store.baseRows.clear();
        }
    }
    outcome.reason = SysErrorBusy;
    return outcome;
}

// "\"%s\"へのデータ書き込みに失敗しました。" and "別名を付けて保存しますか？"
constexpr char WriteFailedFormat[] =
    "\"%s\"\x82\xd6\x82\xcc\x83\x66\x81\x5b\x83\x5e\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94\x73\x82\xb5"
    "\x82\xdc\x82\xb5\x82\xbd\x81\x42";
constexpr char SaveAsQuestion[] =
    "\x95\xca\x96\xbc\x82\xf0\x95\x74\x82\xaf\x82\xc4\x95\xdb\x91\xb6\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";

// The failure first, the system's reason (or that the file is no data file
// any more) after it, the question last.
int AskAfterFailure(const EntryStore& store, const char* path, int reason, bool notDataFile) {
    if (!store.callbacks.askYesNoCancel) return AnswerCancel;
    std::string text = DataFileMessage(WriteFailedFormat, path, reason);
    if (notDataFile) text += "\r\n" + DataFileMessage(NotDataFileFormat, path, 0);
    text += "\r\n";
    text += SaveAsQuestion;
    return store.callbacks.askYesNoCancel(store.callbacks.context, text.c_str());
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
    // file, so it goes straight to the question; so does a store whose file
    // cannot be written or whose temporary file cannot be made (the folder
    // is gone or read-only), so that the user can save elsewhere or discard.
    bool tookOver = false;
    bool saved = false;
    for (;;) {
        uint64_t written = 0;
        WriteOutcome outcome = WriteDataFile(*this, target, written);
        tookOver = tookOver || outcome.tookOver;
        if (outcome.result == WriteResult::Written) {
            RemoveLeftoverTempFiles(target);
            StoreLockGuard guard(this);
            // An entry committed after the rows were written keeps the store dirty.
            if (changes == written) dirty = false;
            RefreshTitle();
            saved = true;
            break;
        }
        int answer = AskAfterFailure(*this, target, outcome.reason, outcome.notDataFile);
        if (answer == AnswerYes) {
            char chosen[StoreFileNameSize];
            std::memcpy(chosen, target, sizeof chosen);
            if (!callbacks.chooseDataFile || !callbacks.chooseDataFile(callbacks.context, true, chosen, sizeof chosen, nullptr)) {
                break;
            }
            chosen[sizeof chosen - 1] = '\0';
            std::memcpy(target, chosen, sizeof target);
            SetFileName(target);
            continue;
        }
        if (answer == AnswerNo) {
            // The changes stay in memory only; the store no longer asks to be saved.
            StoreLockGuard guard(this);
            dirty = false;
            RefreshTitle();
            saved = true;
        }
        break;
    }
    if (tookOver && callbacks.entriesTakenOver) callbacks.entriesTakenOver(callbacks.context);
    return saved;
}
