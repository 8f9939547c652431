/*
 * Brings rows that another program wrote into the store, by a three-way comparison of the file,
 * the store's entries and the recorded hashes in baseRows. A first pass over the file only checks
 * whether its bytes changed; a second one parses the rows. Changed rows are written into existing
 * entries at once, while new ones gather in a separate chain that joins the store after the last
 * row. The caller learns from tookOver whether the store changed, since Merged is also returned
 * when nothing was taken.
 */
#include "dict/data_file_merge.h"

#include <cstring>

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "dict/data_file.h"
#include "dict/data_file_lines.h"

namespace {

// Whether the file holds other bytes than the store last read or wrote.
bool FileDiffers(const EntryStore& store, SysFile* file, bool& failed) {
    // Leaves the file at its end, so the caller rewinds before reading rows. After a read error
    // the hash covers only part of the file, and failed must be looked at before the result.
    DataLineReader reader(file);
    reader.ReadToEnd();
    failed = reader.Failed();
    return !store.fileState.existed || reader.BytesRead() != store.fileState.size ||
           reader.Hash() != store.fileState.hash;
}

}  // namespace

MergeResult MergeChangedFile(EntryStore& store, SysFile* file, bool& tookOver) {
    tookOver = false;
    bool failed = false;
    if (!RewindSysFile(file)) return MergeResult::ReadFailed;
    bool differs = FileDiffers(store, file, failed);
    if (failed) return MergeResult::ReadFailed;
    if (!differs) return MergeResult::Unchanged;

    if (!RewindSysFile(file)) return MergeResult::ReadFailed;
    DataLineReader reader(file);
    if (!reader.ReadHeader()) return reader.Failed() ? MergeResult::ReadFailed : MergeResult::NotDataFile;

    std::unordered_map<std::string_view, Entry*> own;
    // emplace keeps the first entry when two share a key.
    for (Entry* e = store.head; e; e = e->next) own.emplace(e->key, e);
    std::unordered_set<uint64_t> seen;  // keys of the file met so far: the first row counts
    Entry* takenFirst = nullptr;
    Entry** takenEnd = &takenFirst;
    uint32_t taken = 0;

    LinePiece line;
    while (reader.Next(line)) {
        DataRow row;
        if (!line.whole || ParseDataRow(line.text, store.maxStringLen, row) != RowVerdict::Accepted) continue;
        uint64_t keyHash = RowKeyHash(row.key);
        if (!seen.insert(keyHash).second) continue;
        uint64_t theirs = RowContentHash(row.flags, row.ruby);
        auto base = store.baseRows.find(keyHash);
        auto mine = own.find(row.key);
        if (mine != own.end()) {
            Entry* e = mine->second;
            // With a recorded row A, an entry still at A takes the file's B; an entry changed to C
            // stays C, and so does one whose key has no record.
            bool untouched = base != store.baseRows.end() && base->second == RowContentHash(e->flags, e->ruby);
            if (untouched && theirs != base->second) {
                e->flags = row.flags;
                std::memset(e->ruby, 0, 4);
                std::memcpy(e->ruby, row.ruby.data(), row.ruby.size());
                e->ruby[row.ruby.size()] = '\0';
                tookOver = true;
            }
            continue;
        }
        // A key the store had and has no more was deleted here (or left at
        // the limit): it stays so.
        if (base != store.baseRows.end() || store.count + taken >= store.maxEntries) continue;
        Entry* e = store.MakeEntry(row.flags, row.key.data(), row.key.size(), row.ruby.data(), row.ruby.size());
        if (!e) break;
        *takenEnd = e;
        takenEnd = &e->next;
        ++taken;
        own.emplace(e->key, e);
    }
    if (reader.Failed()) {
        // The new entries are not linked to the store yet, so they can be freed without touching
        // its list.
        for (Entry* e = takenFirst; e;) {
            Entry* next = e->next;
            store.FreeEntry(e);
            e = next;
        }
        return MergeResult::ReadFailed;
    }
    if (takenFirst) {
        // Starting from the address of head makes an empty store no special case.
        Entry** end = &store.head;
        while (*end) end = &(*end)->next;
        *end = takenFirst;
        store.count += taken;
        tookOver = true;
    }
    if (tookOver) store.MarkChanged();
    return MergeResult::Merged;
}
