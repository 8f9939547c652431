// Saving the data file: under the file's lock, what another program changed
// is merged in, entries beyond the limit leave, the rows are written in
// blocks to a temporary file beside the data file, the rows the store does
// not hold follow them unchanged, and the temporary file then takes the data
// file's place. Until the data file holds the new content, the temporary
// file is never deleted: a note in the lock's side file names it, and the
// next holder of the lock puts it in place if this save is cut short.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dict/data_file.h"
#include "dict/data_file_lines.h"
#include "dict/data_file_lock.h"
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

// The lines a save writes back after the entries, and what they are.
struct KeptLines {
    uint64_t lines = 0;
    uint64_t rows = 0;                      // good rows among them
    std::unordered_set<uint64_t> rowHashes; // of those rows
};

// Writes back, after the entries, every line of the file as it is now that
// the store does not hold: lines the loader cannot read under the store's
// limits, and the good rows beyond the limit (keep) whose key is not among
// the entries written. Over-long lines are copied piece by piece. Line ends
// become CR LF.
bool CopyKeptLines(SysFile* file, uint32_t maxStringLen, const std::unordered_set<uint64_t>& keep,
                   const std::unordered_map<uint64_t, uint64_t>& written, BlockWriter& writer, KeptLines& kept) {
    if (!RewindSysFile(file)) return false;
    DataLineReader reader(file);
    if (!reader.ReadHeader()) return !reader.Failed();
    LinePiece piece;
    while (reader.Next(piece)) {
        if (!piece.whole) {
            writer.Append(piece.text.data(), piece.text.size());
            if (piece.last) {
                writer.Append("\r\n", 2);
                ++kept.lines;
            }
            continue;
        }
        DataRow row;
        RowVerdict verdict = ParseDataRow(piece.text, maxStringLen, row);
        if (verdict == RowVerdict::Accepted) {
            uint64_t keyHash = RowKeyHash(row.key);
            uint64_t rowHash = RowHash(keyHash, RowContentHash(row.flags, row.ruby));
            if (!keep.count(rowHash) || written.count(keyHash)) continue;
            kept.rowHashes.insert(rowHash);
            ++kept.rows;
        } else if (FateOf(verdict, piece.text.empty()) != LineFate::Kept) {
            continue;
        }
        writer.Append(piece.text.data(), piece.text.size());
        writer.Append("\r\n", 2);
        ++kept.lines;
    }
    return !reader.Failed();
}

// Entries beyond maxEntries leave from the least recently used end; they are
// retired, for the list may still show them.
bool EvictOverflow(EntryStore& store) {
    if (store.count <= store.maxEntries) return false;
    Entry** link = &store.head;
    for (uint32_t i = 0; i < store.maxEntries && *link; ++i) link = &(*link)->next;
    std::vector<Entry*> leaving;
    for (Entry* e = *link; e; e = e->next) leaving.push_back(e);
    *link = nullptr;
    store.count -= static_cast<uint32_t>(leaving.size());
    if (store.fileState.keptRows > 0) {
        // The file keeps rows beyond the limit anyway: these join them, the
        // most recently used first.
        for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) {
            Entry* e = *it;
            store.spilled.push_front({e->key, FormatDataRow(e->flags, e->key, e->ruby), store.changes + 1});
        }
    } else {
        StoreNotice notice;
        notice.kind = StoreNotice::Evicted;
        store.dropped += leaving.size();
        notice.count = store.dropped;
        notice.keys.push_back(leaving.front()->key);
        store.Notify(std::move(notice));
    }
    for (Entry* e : leaving) store.Retire(e);
    store.MarkChanged();
    return true;
}

enum class WriteResult { Written, NoTempFile, Failed, Superseded };

struct WriteOutcome {
    WriteResult result = WriteResult::Failed;
    int reason = 0;            // SysLastError of the failure
    bool notDataFile = false;  // the file is no data file any more
    bool entriesChanged = false;
    SaveLeft left = SaveLeft::Unchanged;
    std::string temp;          // InTempFile: the temporary file that holds everything
    std::vector<std::string> keptMine, tookTheirs;
};

WriteOutcome Fail(WriteResult result, int reason) {
    WriteOutcome outcome;
    outcome.result = result;
    outcome.reason = reason;
    return outcome;
}

// The reason of the first failure among the steps of writing the temporary file.
struct FirstFailure {
    bool ok = true;
    int reason = 0;
    void Step(bool done) {
        if (!done && ok) reason = SysLastError();
        ok = ok && done;
    }
};

// Size and hash of what an open file holds.
void MeasureFile(SysFile* file, uint64_t& size, uint64_t& hash, bool& ok) {
    ok = RewindSysFile(file);
    if (!ok) return;
    DataLineReader reader(file);
    reader.ReadToEnd();
    ok = !reader.Failed();
    size = reader.BytesRead();
    hash = reader.Hash();
}

// The store's record of the file once it holds what this save wrote: edits
// up to the rows written are in it now; later ones stay for the next save.
void InstallWritten(EntryStore& store, uint64_t generation, uint64_t written, const BlockWriter& writer,
                    std::unordered_map<uint64_t, uint64_t>& base, KeptLines& kept) {
    StoreLockGuard guard(&store);
    if (store.fileGeneration != generation) return;
    store.fileState = {true, true, writer.Size(), writer.Hash(), kept.lines, kept.rows};
    store.baseRows.swap(base);
    store.keptBase.swap(kept.rowHashes);
    for (auto it = store.edits.begin(); it != store.edits.end();) {
        it = it->second.change <= written ? store.edits.erase(it) : std::next(it);
    }
    store.spilled.erase(std::remove_if(store.spilled.begin(), store.spilled.end(),
                                       [written](const EntryStore::SpilledRow& r) { return r.change <= written; }),
                        store.spilled.end());
}

// Writes the store to a temporary file beside target and puts it in target's
// place, all under the file's lock. Every write, the flush and the close are
// checked; on a failure before the placing the temporary file is deleted and
// target is left as it was. written receives the store's change count as of
// the rows written.
WriteOutcome WriteDataFile(EntryStore& store, const char* target, uint64_t generation, uint64_t& written) {
    if (!target[0]) return Fail(WriteResult::Failed, 0);
    // A link stays a link: the file it names is the one replaced.
    const std::string real = ResolveLinkTarget(target);
    ScopedDataLock dataLock(store.heldLock, real, store.lockWaitMs);
    if (!dataLock.taken) return Fail(WriteResult::Failed, SysLastError());
    const DataFileLock& lock = dataLock.Lock();
    if (store.heldFile) {
        CloseSysFile(store.heldFile);
        store.heldFile = nullptr;
    }
    // A save cut short before this one is put right first: what it wrote is
    // the file this one merges with.
    std::string recoveredFrom;
    Recovery recovery = RecoverInterruptedSave(lock, real, recoveredFrom);
    if (recovery != Recovery::None) {
        StoreNotice notice;
        notice.kind = StoreNotice::Recovered;
        notice.file = recoveredFrom;
        notice.count = recovery == Recovery::ReadFromTemp ? 1 : 0;
        store.Notify(std::move(notice));
    }
    const std::string readFrom = recovery == Recovery::ReadFromTemp ? recoveredFrom : real;

    WriteOutcome outcome;
    // What an earlier attempt merged stays told, whatever ends this one.
    auto failWith = [&outcome](WriteResult result, int reason) {
        outcome.result = result;
        outcome.reason = reason;
        return outcome;
    };
    for (int attempt = 0; attempt < 5; ++attempt) {
        SysOpenError why = SysOpenError::None;
        SysFileGuard current(OpenRegularShared(readFrom, &why));
        if (!current.f && why != SysOpenError::NotFound) return failWith(WriteResult::Failed, SysLastError());
        SysFileInfo info{};
        if (current.f) {
            if (!GetSysFileInfo(current.f, info)) return failWith(WriteResult::Failed, SysLastError());
            if (info.notWritable) return failWith(WriteResult::Failed, info.notWritable);
        }

        std::string tempName;
        SysFileGuard temp(CreateUniqueTempFile(real, "Yomix_", tempName));
        if (!temp.f) return failWith(WriteResult::NoTempFile, SysLastError());
        if (current.f) CopyFileAccess(temp.f, current.f);

        BlockWriter writer(temp.f);
        FirstFailure steps;
        MergeOutcome merged;
        std::unordered_map<uint64_t, uint64_t> base;
        std::vector<std::string> spillRows;
        uint64_t oldSize = 0, oldHash = 0;
        bool mayKeep = false, ownFile = false;
        {
            // Held while the file is merged and the rows are formatted, so that
            // a ruby dialog committing at this moment cannot change the list
            // under the walk.
            StoreLockGuard guard(&store);
            if (store.fileGeneration != generation) {
                temp.Close();
                DeleteSysFile(tempName);
                return failWith(WriteResult::Superseded, 0);
            }
            // The rows of a file the store never read (a new name, or one
            // chosen to be overwritten) are not merged or kept.
            ownFile = store.fileState.known && current.f;
            if (current.f) {
                bool measured = false;
                MeasureFile(current.f, oldSize, oldHash, measured);
                steps.Step(measured);
            }
            if (ownFile && steps.ok) {
                merged = MergeChangedFile(store, current.f, FileNow{oldSize, oldHash, info.modified});
                outcome.entriesChanged = outcome.entriesChanged || merged.entriesChanged;
                outcome.notDataFile = merged.result == MergeResult::NotDataFile;
                outcome.keptMine.insert(outcome.keptMine.end(), merged.keptMine.begin(), merged.keptMine.end());
                outcome.tookTheirs.insert(outcome.tookTheirs.end(), merged.tookTheirs.begin(), merged.tookTheirs.end());
                steps.Step(merged.result != MergeResult::ReadFailed);
                // A file that is no data file any more is not overwritten either.
                if (outcome.notDataFile) steps = {false, 0};
            }
            if (steps.ok && EvictOverflow(store)) outcome.entriesChanged = true;
            written = store.changes;
            mayKeep = merged.result != MergeResult::Unchanged || store.fileState.keptLines > 0;
            writer.Append(DataFileHeader, DataFileHeaderSize);
            for (const Entry* e = store.head; steps.ok && e; e = e->next) {
                writer.Row(*e, store.maxStringLen);
                base.emplace(RowKeyHash(e->key), RowContentHash(e->flags, e->ruby));
            }
            for (const EntryStore::SpilledRow& r : store.spilled) {
                if (!base.count(RowKeyHash(r.key))) spillRows.push_back(r.row);
            }
        }
        // After the entries: those that left at the limit, then the lines of
        // the file the store does not hold.
        KeptLines kept;
        for (const std::string& row : spillRows) {
            DataRow parsed;
            ParseDataRow(row, store.maxStringLen, parsed);
            kept.rowHashes.insert(RowHash(RowKeyHash(parsed.key), RowContentHash(parsed.flags, parsed.ruby)));
            writer.Append(row.data(), row.size());
            writer.Append("\r\n", 2);
            ++kept.lines;
            ++kept.rows;
        }
        if (steps.ok && ownFile && mayKeep)
            steps.Step(CopyKeptLines(current.f, store.maxStringLen, merged.keep, base, writer, kept));
        if (steps.ok) steps.Step(writer.Finish());
        if (steps.ok) steps.Step(FlushSysFile(temp.f));
        steps.Step(temp.Close());
        if (!steps.ok) {
            DeleteSysFile(tempName);
            outcome.result = WriteResult::Failed;
            outcome.reason = steps.reason;
            return outcome;
        }

        // From here until the data file holds it, the temporary file may be
        // the only whole copy: the note says so to whoever takes the lock next.
        SaveNote note{tempName.substr(DataFileFolderLength(tempName)), writer.Size(), writer.Hash()};
        if (lock.writable && !WriteSaveNote(lock, note)) {
            // Without its note (the disk is full) the temporary file would be
            // nobody's to put back: the save stops before the data file is touched.
            outcome.result = WriteResult::Failed;
            outcome.reason = SysLastError();
            DeleteSysFile(tempName);
            ClearSaveNote(lock);
            return outcome;
        }
        current.Close();
        const bool existed = SysFileExists(real);
        PlaceResult placed = PutFileInPlace(tempName, real, existed);
        int reason = SysLastError();
        if (placed != PlaceResult::Done && FileHolds(real, note.size, note.hash)) {
            // The system reported a failure after the new file got in place.
            DeleteUnusedFile(tempName);
            placed = PlaceResult::Done;
        }
        if (placed == PlaceResult::Done) {
            FlushFolderOf(real);
            ClearSaveNote(lock);
            InstallWritten(store, generation, written, writer, base, kept);
            if (lock.file) RemoveLeftoverTempFiles(lock, real);
            outcome.result = WriteResult::Written;
            return outcome;
        }
        outcome.reason = reason;
        bool untouched = existed ? FileHolds(real, oldSize, oldHash) : !SysFileExists(real);
        if (!untouched && placed != PlaceResult::TargetAppeared) {
            // The data file is gone or part-written: the temporary file is the
            // only whole copy and stays, and so does the note.
            outcome.left = SaveLeft::InTempFile;
            outcome.temp = tempName;
            return outcome;
        }
        DeleteSysFile(tempName);
        ClearSaveNote(lock);
        if (placed != PlaceResult::TargetAppeared) return outcome;
        // Another program created the file meanwhile: its rows are merged in
        // on the next attempt, and every entry here counts as this store's own.
        StoreLockGuard guard(&store);
        if (!store.fileState.known) {
            store.fileState = {true, false, 0, 0, 0, 0};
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
// "保存する内容は一時ファイル\"%s\"にあります。次にこのデータファイルを開くとき、そこから元に戻します。"
constexpr char InTempFileFormat[] =
    "\x95\xdb\x91\xb6\x82\xb7\x82\xe9\x93\xe0\x97\x65\x82\xcd\x88\xea\x8e\x9e\x83t\x83@\x83\x43\x83\x8b\"%s\"\x82\xc9"
    "\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81\x42\x8e\x9f\x82\xc9\x82\xb1\x82\xcc\x83\x66\x81[\x83^\x83t\x83@\x83\x43\x83"
    "\x8b\x82\xf0\x8aJ\x82\xad\x82\xc6\x82\xab\x81\x41\x82\xbb\x82\xb1\x82\xa9\x82\xe7\x8c\xb3\x82\xc9\x96\xdf\x82\xb5"
    "\x82\xdc\x82\xb7\x81\x42";

// The failure, the system's reason (or that the file is no data file any
// more), and where the new content is when it is not in the data file.
std::string FailureText(const char* path, const WriteOutcome& outcome) {
    std::string text = DataFileMessage(WriteFailedFormat, path, outcome.reason);
    if (outcome.notDataFile) text += "\r\n" + DataFileMessage(NotDataFileFormat, path, 0);
    if (outcome.left == SaveLeft::InTempFile) {
        std::string where(InTempFileFormat);
        where.replace(where.find("%s"), 2, outcome.temp);
        text += "\r\n" + where;
    }
    return text;
}

int AskAfterFailure(const EntryStore& store, const char* path, const WriteOutcome& outcome) {
    if (!store.callbacks.askYesNoCancel) return AnswerCancel;
    std::string text = FailureText(path, outcome) + "\r\n" + SaveAsQuestion;
    return store.callbacks.askYesNoCancel(store.callbacks.context, text.c_str());
}

}  // namespace

bool EntryStore::Save(SaveMode mode) {
    // One save at a time: the background one and the one at exit take turns.
    std::lock_guard<std::recursive_mutex> one(saveMutex);
    char target[StoreFileNameSize];
    uint64_t generation = 0;
    {
        StoreLockGuard guard(this);
        if (!dirty) {
            RefreshTitle();
            return true;
        }
        std::memcpy(target, fileName, sizeof target);
        generation = fileGeneration;
    }
    lastSaveFailure.clear();
    lastSaveLeft = SaveLeft::Unchanged;
    lastSaveTemp.clear();

    // An untitled store cannot be written anywhere until the user names a
    // file, so it goes straight to the question; so does a store whose file
    // cannot be written or whose temporary file cannot be made (the folder
    // is gone or read-only), so that the user can save elsewhere or discard.
    bool entriesChanged = false;
    bool saved = false;
    StoreNotice conflicts;
    conflicts.kind = StoreNotice::Conflicts;
    for (;;) {
        uint64_t written = 0;
        WriteOutcome outcome = WriteDataFile(*this, target, generation, written);
        entriesChanged = entriesChanged || outcome.entriesChanged;
        conflicts.keys.insert(conflicts.keys.end(), outcome.keptMine.begin(), outcome.keptMine.end());
        conflicts.theirKeys.insert(conflicts.theirKeys.end(), outcome.tookTheirs.begin(), outcome.tookTheirs.end());
        if (outcome.result == WriteResult::Superseded) {
            // The store holds another file by now; what it had was saved before.
            saved = true;
            break;
        }
        if (outcome.result == WriteResult::Written) {
            StoreLockGuard guard(this);
            // An entry committed after the rows were written keeps the store dirty.
            if (changes == written) dirty = false;
            RefreshTitle();
            saved = true;
            break;
        }
        lastSaveLeft = outcome.left;
        lastSaveTemp = outcome.temp;
        lastSaveFailure = FailureText(target, outcome);
        if (mode == SaveMode::Quiet) break;
        int answer = AskAfterFailure(*this, target, outcome);
        if (answer == AnswerYes) {
            char chosen[StoreFileNameSize];
            std::memcpy(chosen, target, sizeof chosen);
            if (!callbacks.chooseDataFile || !callbacks.chooseDataFile(callbacks.context, true, chosen, sizeof chosen, nullptr)) {
                break;
            }
            chosen[sizeof chosen - 1] = '\0';
            std::memcpy(target, chosen, sizeof target);
            SetFileName(target);
            StoreLockGuard guard(this);
            generation = fileGeneration;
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
    if (!conflicts.keys.empty() || !conflicts.theirKeys.empty()) Notify(std::move(conflicts));
    if (entriesChanged && callbacks.entriesTakenOver) callbacks.entriesTakenOver(callbacks.context);
    return saved;
}
