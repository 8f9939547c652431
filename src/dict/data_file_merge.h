// The merge of a save: what another program did to the data file while the
// store held it, taken over before the store writes the file again.
#pragma once

#include "base/filesys.h"
#include "dict/entry_store.h"

enum class MergeResult { Unchanged, Merged, NotDataFile, ReadFailed };

// file is the data file as it is now, locked for the save. When its bytes
// differ from those the store last read or wrote, its rows are compared with
// the store's record of them (baseRows):
// - an entry this store did not change since (same flags and ruby as then)
//   takes the file's flags and ruby when the other program changed them;
// - a row whose key the store never had is taken over, after the store's own
//   entries, while the store holds fewer than maxEntries;
// - whatever this store changed, added, deleted or used keeps its own way:
//   its entries keep their order, and a key it deleted stays deleted.
// Rows the other program deleted stay in the store: nothing is lost. Call
// with the store's lock held.
MergeResult MergeChangedFile(EntryStore& store, SysFile* file, bool& tookOver);
