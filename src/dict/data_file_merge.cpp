#include "dict/data_file_merge.h"

#include <string_view>
#include <unordered_map>

#include "dict/data_file.h"
#include "dict/data_file_lines.h"

namespace {

// The store's list with the link that leads to each entry, so that entries
// can be put in before another, replaced and unlinked where they stand while
// the file is walked once.
class ListEditor {
public:
    explicit ListEditor(EntryStore& store) : store_(store) {
        Entry** link = &store.head;
        for (; *link; link = &(*link)->next) links_[*link] = link;
        tail_ = link;
    }

    // Links the chain first..last (n entries) before e, or at the end when e is null.
    void InsertBefore(Entry* e, Entry* first, Entry* last, uint32_t n) {
        Entry** at = e ? links_[e] : tail_;
        last->next = *at;
        *at = first;
        links_[first] = at;
        for (Entry* m = first; m != last; m = m->next) links_[m->next] = &m->next;
        if (e) {
            links_[e] = &last->next;
        } else {
            tail_ = &last->next;
        }
        store_.count += n;
    }

    void Replace(Entry* old, Entry* fresh) {
        Entry** at = links_[old];
        fresh->next = old->next;
        fresh->usageOrder = old->usageOrder;
        *at = fresh;
        links_.erase(old);
        links_[fresh] = at;
        if (fresh->next) {
            links_[fresh->next] = &fresh->next;
        } else {
            tail_ = &fresh->next;
        }
        store_.Retire(old);
    }

    void Unlink(Entry* e) {
        Entry** at = links_[e];
        *at = e->next;
        if (e->next) {
            links_[e->next] = at;
        } else {
            tail_ = at;
        }
        links_.erase(e);
        --store_.count;
        store_.Retire(e);
    }

private:
    EntryStore& store_;
    std::unordered_map<Entry*, Entry**> links_;
    Entry** tail_;
};

// Rows taken over from the file, waiting for the next row the store knows:
// they go in just before it, where the file has them.
struct TakenRows {
    Entry* first = nullptr;
    Entry* last = nullptr;
    uint32_t count = 0;

    void Append(Entry* e) {
        e->next = nullptr;
        (last ? last->next : first) = e;
        last = e;
        ++count;
    }
    void LinkBefore(ListEditor& list, Entry* e) {
        if (first) list.InsertBefore(e, first, last, count);
        *this = TakenRows{};
    }
    void Free(EntryStore& store) {
        for (Entry* e = first; e;) {
            Entry* next = e->next;
            store.FreeEntry(e);
            e = next;
        }
        *this = TakenRows{};
    }
};

Entry* MakeRowEntry(EntryStore& store, const DataRow& row) {
    return store.MakeEntry(row.flags, row.key.data(), row.key.size(), row.ruby.data(), row.ruby.size());
}

}  // namespace

MergeOutcome MergeChangedFile(EntryStore& store, SysFile* file, const FileNow& now) {
    MergeOutcome out;
    const DataFileState& then = store.fileState;
    if (then.existed && now.size == then.size && now.hash == then.hash) {
        out.keep = store.keptBase;
        return out;
    }
    const int64_t fileTime = now.modified;
    if (!RewindSysFile(file)) {
        out.result = MergeResult::ReadFailed;
        return out;
    }
    DataLineReader reader(file);
    if (!reader.ReadHeader()) {
        out.result = reader.Failed() ? MergeResult::ReadFailed : MergeResult::NotDataFile;
        return out;
    }

    // The first entry of each key, by key and by its hash.
    std::unordered_map<std::string_view, Entry*> own;
    std::unordered_map<uint64_t, Entry*> ownByHash;
    for (Entry* e = store.head; e; e = e->next) {
        if (own.emplace(e->key, e).second) ownByHash.emplace(RowKeyHash(e->key), e);
    }
    ListEditor list(store);
    std::unordered_set<uint64_t> seen;  // keys of the file met so far: the first row counts
    TakenRows taken;
    // Whether the file was written after this store's last edit of the key:
    // only then does the file tell that its version is the later one.
    auto theirsLater = [&](const EntryStore::EditMark& mark) { return fileTime > 0 && fileTime > mark.time; };
    auto conflict = [&](bool theirs, std::string_view key) {
        (theirs ? out.tookTheirs : out.keptMine).emplace_back(key);
        return theirs;
    };

    LinePiece line;
    bool outOfMemory = false;
    while (!outOfMemory && reader.Next(line)) {
        DataRow row;
        if (!line.whole || ParseDataRow(line.text, store.maxStringLen, row) != RowVerdict::Accepted) continue;
        const uint64_t keyHash = RowKeyHash(row.key);
        const uint64_t theirs = RowContentHash(row.flags, row.ruby);
        const uint64_t rowHash = RowHash(keyHash, theirs);
        if (!seen.insert(keyHash).second) {
            if (store.keptBase.count(rowHash)) out.keep.insert(rowHash);
            continue;
        }
        auto base = store.baseRows.find(keyHash);
        auto mark = store.edits.find(keyHash);
        const bool edited = mark != store.edits.end();

        auto mine = own.find(row.key);
        if (mine != own.end()) {
            Entry* e = mine->second;
            taken.LinkBefore(list, e);
            const uint64_t ours = RowContentHash(e->flags, e->ruby);
            if (ours == theirs) continue;
            bool takeTheirs;
            if (base != store.baseRows.end() && base->second == ours) {
                takeTheirs = true;   // only the other program changed it
            } else if (base != store.baseRows.end() && base->second == theirs) {
                takeTheirs = false;  // only this store did
            } else {
                // Both changed it, or both added it with other content.
                takeTheirs = conflict(edited && theirsLater(mark->second), row.key);
            }
            if (!takeTheirs) continue;
            Entry* fresh = MakeRowEntry(store, row);
            if (!fresh) {
                outOfMemory = true;
                break;
            }
            own.erase(mine);
            list.Replace(e, fresh);
            own.emplace(fresh->key, fresh);
            ownByHash[keyHash] = fresh;
            out.entriesChanged = true;
            continue;
        }
        if (base != store.baseRows.end()) {
            // Gone here (deleted, renamed or left at the limit) but there.
            if (base->second == theirs) continue;  // unchanged there: it stays gone
            // Changed there: a deletion here after that change stands.
            if (edited && !conflict(theirsLater(mark->second), row.key)) continue;
        } else if (store.keptBase.count(rowHash)) {
            out.keep.insert(rowHash);  // beyond the limit, as it was
            continue;
        }
        // Added there, or changed there after this store let it go.
        Entry* e = MakeRowEntry(store, row);
        if (!e) {
            outOfMemory = true;
            break;
        }
        taken.Append(e);
        own.emplace(e->key, e);
        ownByHash.emplace(keyHash, e);
        // An entry that left at the limit and comes back is not kept twice.
        for (auto it = store.spilled.begin(); it != store.spilled.end();) {
            it = it->key == row.key ? store.spilled.erase(it) : it + 1;
        }
        out.entriesChanged = true;
    }
    if (reader.Failed() || outOfMemory) {
        taken.Free(store);
        out.result = MergeResult::ReadFailed;
        if (out.entriesChanged) store.MarkChanged();
        return out;
    }
    taken.LinkBefore(list, nullptr);

    // What the other program deleted (or let go at its own limit) since.
    std::vector<Entry*> gone;
    for (Entry* e = store.head; e; e = e->next) {
        uint64_t keyHash = RowKeyHash(e->key);
        auto first = ownByHash.find(keyHash);
        if (seen.count(keyHash) || !store.baseRows.count(keyHash) || first == ownByHash.end() || first->second != e) continue;
        auto mark = store.edits.find(keyHash);
        // Changed or used here: the later of that and the deletion wins.
        if (mark != store.edits.end() && !conflict(theirsLater(mark->second), e->key)) continue;
        gone.push_back(e);
    }
    for (Entry* e : gone) list.Unlink(e);
    if (!gone.empty()) out.entriesChanged = true;
    out.result = MergeResult::Merged;
    if (out.entriesChanged) store.MarkChanged();
    return out;
}
