// Loading the data file: EntryStore::Load, and the lock yomix-tool holds over
// a read-modify-write.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

#include "dict/data_file.h"
#include "dict/data_file_lines.h"
#include "dict/data_file_lock.h"
#include "dict/entry_store.h"

namespace {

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

void FreeList(EntryStore& store, LoadedList& list) {
    for (Entry* e = list.first; e;) {
        Entry* next = e->next;
        store.FreeEntry(e);
        e = next;
    }
}

void ShowPathMessage(const EntryStore& store, const char* format, const char* path, int reason) {
    if (!store.callbacks.showMessage) return;
    store.callbacks.showMessage(store.callbacks.context, DataFileMessage(format, path, reason).c_str());
}


// Puts right a save that was cut short, and tells of it. readFrom is the
// file to read: the data file, or the complete temporary copy when that
// could not be put in its place.
std::string RecoverAndTell(EntryStore& store, const DataFileLock& lock, const std::string& realPath) {
    std::string temp;
    Recovery recovery = RecoverInterruptedSave(lock, realPath, temp);
    if (recovery == Recovery::None) return realPath;
    StoreNotice notice;
    notice.kind = StoreNotice::Recovered;
    notice.file = temp;
    notice.count = recovery == Recovery::ReadFromTemp ? 1 : 0;
    store.Notify(std::move(notice));
    return recovery == Recovery::ReadFromTemp ? temp : realPath;
}

}  // namespace

bool EntryStore::HoldDataFile(const char* path, bool /*exclusive*/) {
    const std::string real = ResolveLinkTarget(path);
    DataFileLock lock;
    if (!heldLock.file && TakeDataFileLock(real, lockWaitMs, lock) == LockOutcome::Failed) {
        ShowPathMessage(*this, CannotOpenFormat, path, SysLastError());
        return false;
    }
    if (lock.file) heldLock = lock;
    std::string readFrom = RecoverAndTell(*this, heldLock, real);
    SysOpenError why = SysOpenError::None;
    SysFile* f = OpenRegularShared(readFrom, &why);
    if (!f && why != SysOpenError::NotFound) {
        ShowPathMessage(*this, CannotOpenFormat, path, SysLastError());
        ReleaseDataFileLock(heldLock);
        return false;
    }
    if (heldFile) CloseSysFile(heldFile);
    heldFile = f;
    return true;
}

bool EntryStore::Load(const char* path) {
    if (!path) path = "";
    // A path that does not fit fileName could only be saved under a cut-down name.
    if (std::strlen(path) >= sizeof fileName) {
        ShowPathMessage(*this, CannotOpenFormat, path, 0);
        return false;
    }
    // Read under the file's lock, so that no save of another program is
    // halfway through; shared with every other program, which may keep the
    // file open.
    const std::string real = path[0] ? ResolveLinkTarget(path) : std::string();
    ScopedDataLock dataLock(heldLock, real, lockWaitMs);
    if (!dataLock.taken) {
        ShowPathMessage(*this, CannotOpenFormat, path, SysLastError());
        return false;
    }
    SysOpenError why = SysOpenError::Other;
    SysFileGuard own(nullptr);
    SysFile* file = heldFile;
    if (file && !RewindSysFile(file)) file = nullptr;
    if (!heldFile) {
        std::string readFrom = RecoverAndTell(*this, dataLock.Lock(), real);
        own.f = OpenRegularShared(readFrom, &why);
        file = own.f;
    }
    if (!file) {
        if (!heldFile && why == SysOpenError::NotFound) {
            SetFileName(path);
            fileState = {true, false, 0, 0, 0, 0};
            RecordBaseRows();
            DeliverNotices();
            return true;
        }
        ShowPathMessage(*this, CannotOpenFormat, path, SysLastError());
        return false;
    }

    DataLineReader reader(file);
    if (!reader.ReadHeader()) {
        bool failed = reader.Failed();
        ShowPathMessage(*this, failed ? CannotOpenFormat : NotDataFileFormat, path, failed ? SysLastError() : 0);
        return false;
    }

    // The rows are read without the lock and linked in one step at the end.
    // The whole file is read, also past the limit: the save compares all of
    // it with what it was, and writes back what the store did not take.
    LoadedList list;
    uint32_t room = maxEntries > count ? maxEntries - count : 0;
    LinePiece line;
    bool ok = true;
    uint64_t kept = 0, beyond = 0;
    std::unordered_set<uint64_t> beyondRows;
    while (reader.Next(line)) {
        if (!line.whole) {
            if (line.last) ++kept;
            continue;
        }
        DataRow row;
        RowVerdict verdict = ParseDataRow(line.text, maxStringLen, row);
        if (verdict != RowVerdict::Accepted) {
            if (FateOf(verdict, line.text.empty()) == LineFate::Kept) ++kept;
            continue;
        }
        if (list.count >= room) {
            // Not the store's to drop: kept as it is, like a row it cannot read.
            beyondRows.insert(RowHash(RowKeyHash(row.key), RowContentHash(row.flags, row.ruby)));
            ++kept;
            ++beyond;
            continue;
        }
        Entry* e = MakeEntry(row.flags, row.key.data(), row.key.size(), row.ruby.data(), row.ruby.size());
        if (!e) {
            ok = false;
            break;
        }
        list.Append(e);
    }
    // A read error or a lack of memory leaves part of the file unread; a
    // store holding only that part would overwrite the file with it on saving.
    if (!ok || reader.Failed()) {
        int reason = reader.Failed() ? SysLastError() : 0;
        FreeList(*this, list);
        ShowPathMessage(*this, CannotOpenFormat, path, reason);
        return false;
    }
    own.Close();

    Lock();
    if (list.first) {
        Entry** end = &head;
        while (*end) end = &(*end)->next;
        *end = list.first;
        count += list.count;
    }
    std::memcpy(fileName, path, std::strlen(path) + 1);
    ForgetFile();
    fileState = {true, true, reader.BytesRead(), reader.Hash(), kept, beyond};
    RecordBaseRows();
    keptBase.swap(beyondRows);
    dirty = false;
    ++changes;
    if (beyond > 0) {
        StoreNotice notice;
        notice.kind = StoreNotice::RowsBeyondLimit;
        notice.count = beyond;
        notice.file = path;
        Notify(std::move(notice));
    }
    RefreshTitle();
    Unlock();
    // Earlier saves' leftovers go now that the file is known to be in place.
    if (dataLock.Lock().file) RemoveLeftoverTempFiles(dataLock.Lock(), real);
    return true;
}
