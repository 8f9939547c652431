// The one step the entry list can take back (Ctrl+Z): its last delete, with
// every deleted entry and its place in usage order, or its last change, with
// the entry as it was before.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

struct Entry;
struct EntryStore;

struct SavedEntry {
    uint32_t fromEnd;  // place in usage order, counted from the least recently used (0)
    int32_t flags;
    std::string key;
    std::string ruby;
};

struct ListUndo {
    enum class Kind { None, Delete, Change };
    Kind kind = Kind::None;
    uint64_t generation = 0;       // the store's when noted: another dictionary since voids it
    std::vector<SavedEntry> saved;  // Delete: the deleted entries in usage order; Change: the one before
    std::string changedKey;        // Change: the entry's key after the change
};

// Notes the linked entries of doomed, just before they are deleted.
void NoteDelete(ListUndo& undo, EntryStore& store, const std::unordered_set<const Entry*>& doomed);
// Notes a linked entry as it is, just before a change gives it keyAfter.
void NoteChange(ListUndo& undo, EntryStore& store, const Entry& before, const char* keyAfter);

// Whether there is a step to take back in this store.
bool CanUndo(const ListUndo& undo, const EntryStore& store);

enum class UndoResult {
    Nothing,    // no step, or one noted in another dictionary
    Done,
    EntryGone,  // the changed entry is no longer in the store
    KeyTaken,   // the changed entry's former key belongs to another entry now
};

// Takes the step back and forgets it (also when it cannot be taken).
// restored receives the entries put back or changed back. A deleted entry
// whose key came back meanwhile keeps the newer entry.
UndoResult TakeUndo(ListUndo& undo, EntryStore& store, std::vector<Entry*>& restored);
