/*
 * Remembers one delete or change of the entry list and takes it back. NoteDelete and NoteChange
 * overwrite the step with copies of the entries; CanUndo accepts it only while the store's
 * generation is unchanged, and TakeUndo uses it up.
 */
#include "entrylist/list_undo.h"

#include "dict/entry_store.h"

namespace {

SavedEntry Saved(uint32_t fromEnd, const Entry& e) { return SavedEntry{fromEnd, e.flags, e.key, e.ruby}; }

UndoResult UndoDelete(const ListUndo& undo, EntryStore& store, std::vector<Entry*>& restored) {
    std::vector<EntryStore::PlacedEntry> placed;
    placed.reserve(undo.saved.size());
    for (const SavedEntry& s : undo.saved)
        placed.push_back({s.fromEnd, store.NewEntry(s.flags, s.key.c_str(), s.ruby.c_str()), false});
    store.LinkAtPositions(placed.data(), placed.size());
    for (const EntryStore::PlacedEntry& p : placed) {
        // An entry that did not get linked has no place in the store and is discarded here.
        if (p.linked)
            restored.push_back(p.entry);
        else if (p.entry)
            store.Discard(p.entry);
    }
    return UndoResult::Done;
}

UndoResult UndoChange(const ListUndo& undo, EntryStore& store, std::vector<Entry*>& restored) {
    const SavedEntry& before = undo.saved.front();
    StoreLockGuard guard(&store);
    Entry* entry = store.Find(undo.changedKey.c_str(), false);
    if (!entry) return UndoResult::EntryGone;
    // With an unchanged key the search would find the entry itself, so it is skipped.
    if (before.key != undo.changedKey && store.Find(before.key.c_str(), false)) return UndoResult::KeyTaken;
    store.Rewrite(entry, before.flags, before.key.c_str(), before.ruby.c_str());
    restored.push_back(entry);
    return UndoResult::Done;
}

}  // namespace

void NoteDelete(ListUndo& undo, EntryStore& store, const std::unordered_set<const Entry*>& doomed) {
    undo = ListUndo{ListUndo::Kind::Delete, store.generation, {}, {}};
    StoreLockGuard guard(&store);
    uint32_t left = store.Count();
    // left becomes the number of entries behind e: of five, the head gets 4 and the last 0. This
    // must run before the entries are removed.
    for (const Entry* e = store.Head(); e && left > 0; e = e->next)
        if (--left, doomed.count(e)) undo.saved.push_back(Saved(left, *e));
    if (undo.saved.empty()) undo.kind = ListUndo::Kind::None;
}

void NoteChange(ListUndo& undo, EntryStore& store, const Entry& before, const char* keyAfter) {
    StoreLockGuard guard(&store);
    undo = ListUndo{ListUndo::Kind::Change, store.generation, {Saved(0, before)}, keyAfter ? keyAfter : ""};
}

bool CanUndo(const ListUndo& undo, const EntryStore& store) {
    return undo.kind != ListUndo::Kind::None && undo.generation == store.generation;
}

UndoResult TakeUndo(ListUndo& undo, EntryStore& store, std::vector<Entry*>& restored) {
    // Taken out first, so the step is spent even when the undo is refused.
    ListUndo step = std::move(undo);
    undo = ListUndo{};
    if (!CanUndo(step, store)) return UndoResult::Nothing;
    return step.kind == ListUndo::Kind::Delete ? UndoDelete(step, store, restored) : UndoChange(step, store, restored);
}
