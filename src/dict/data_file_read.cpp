// Loading the data file: EntryStore::Load, and the lock yomix-tool holds over
// a read-modify-write.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "dict/data_file.h"
#include "dict/data_file_lines.h"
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

}  // namespace

bool EntryStore::HoldDataFile(const char* path, bool exclusive) {
    SysOpenError why = SysOpenError::None;
    SysFile* f = OpenLockedFile(path, exclusive, lockWaitMs, &why);
    if (!f && why != SysOpenError::NotFound) {
        ShowPathMessage(*this, CannotOpenFormat, path, SysLastError());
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
    // Read under a shared lock, so that no read-modify-write of another
    // program is halfway through; shared with every other program, which may
    // keep the file open.
    SysOpenError why = SysOpenError::Other;
    SysFileGuard own(heldFile ? nullptr : OpenLockedFile(path, false, lockWaitMs, &why));
    SysFile* file = heldFile ? heldFile : own.f;
    if (heldFile && !RewindSysFile(heldFile)) file = nullptr;
    if (!file) {
        if (!heldFile && why == SysOpenError::NotFound) {
            SetFileName(path);
            fileState = {true, false, 0, 0, 0};
            RecordBaseRows();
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
    // it with what it was, and looks for lines to keep only when there are.
    LoadedList list;
    uint32_t room = maxEntries > count ? maxEntries - count : 0;
    LinePiece line;
    bool ok = true;
    uint64_t kept = 0;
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
        if (list.count >= room) continue;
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
    fileState = {true, true, reader.BytesRead(), reader.Hash(), kept};
    RecordBaseRows();
    dirty = false;
    ++changes;
    RefreshTitle();
    Unlock();
    return true;
}
