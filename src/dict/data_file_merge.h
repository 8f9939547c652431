// The merge of a save: what another program did to the data file while the
// store held it, taken over before the store writes the file again.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/filesys.h"
#include "dict/entry_store.h"

enum class MergeResult { Unchanged, Merged, NotDataFile, ReadFailed };

struct MergeOutcome {
    MergeResult result = MergeResult::Unchanged;
    bool entriesChanged = false;  // entries were added, replaced or retired
    // Good rows of the file that the save writes back as they are after the
    // entries (the rows beyond the limit), by RowHash.
    std::unordered_set<uint64_t> keep;
    // Keys both programs changed since the file was read or written: those
    // that kept this store's version, and those that took the file's.
    std::vector<std::string> keptMine, tookTheirs;
};

// What the data file holds now: its size and hash (of every byte) and its
// last write time.
struct FileNow {
    uint64_t size = 0, hash = 0;
    int64_t modified = 0;
};

// file is the data file as it is now (now), locked for the save. When its
// bytes differ from those the store last read or wrote, its rows are set against the store's record of them (baseRows,
// keptBase) and the store's own edits since (edits), key by key:
// - what only one side changed, added or deleted since is taken as it is:
//   the other program's additions go in at their place among the rows
//   around them, its changes replace the entry, its deletions (and the
//   entries it let go at its limit) leave this store too;
// - what both changed (or added with different content, or one deleted and
//   the other changed or used) is a conflict: the later edit wins where the
//   file tells which is later (the file was written after this store's last
//   edit of the key), otherwise this store's;
// - a row kept beyond the limit that is still as it was stays kept.
// Entries that leave are retired (see EntryStore::Retire), never freed here.
// Call with the store's lock held.
MergeOutcome MergeChangedFile(EntryStore& store, SysFile* file, const FileNow& now);
