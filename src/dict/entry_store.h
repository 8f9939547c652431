// The dictionary: entries in usage order (most recently used first) with an
// exact lookup, and the data file they are loaded from and saved to. The store
// knows no windows; it reaches the program through StoreCallbacks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

struct SysFile;

enum : int32_t { FlagEveryTime = 1, FlagDirect = 2 };

// One dictionary entry. One allocation holds the record followed by the key
// buffer and the ruby buffer, maxStringLen + 1 bytes each.
// Key-buffer invariant: within the first four bytes of the key buffer every
// byte after the key's terminating NUL is zero (the lookup compares those four
// bytes as one word). Whoever rewrites a stored key zeroes the first four
// bytes before copying the new key in. Both buffers start all zero and no
// string reaches their last byte, so a reader never runs past the allocation.
// A linked entry's fields are written under the store's lock; the program's
// list reads them on its own thread (also under the lock) and is the only one
// to free linked entries, since its rows point at them.
struct Entry {
    char* key;
    char* ruby;
    int32_t flags;        // FlagEveryTime, FlagDirect; other bits are kept as read
    uint32_t usageOrder;  // 1-based list position as of the last Renumber; 0 when fresh
    Entry* next;          // null at the end of the list and in a free-standing entry
};

enum Answer : int { AnswerYes, AnswerNo, AnswerCancel };

// How the store talks to the program. Every pointer may be null. The store
// never calls one of them while it holds its lock.
struct StoreCallbacks {
    void* context = nullptr;
    // The main window's title, "name - Yomix".
    void (*setTitle)(void* ctx, const char* title) = nullptr;
    // A warning box (caption "Yomix", owner the main window).
    void (*showMessage)(void* ctx, const char* text) = nullptr;
    // A Yes/No/Cancel question; returns an Answer. A null pointer counts as Cancel.
    int (*askYesNoCancel)(void* ctx, const char* text) = nullptr;
    // The common save (save true) or open dialog on buffer, which holds the
    // initial path and receives the chosen one; title null for the system's own.
    bool (*chooseDataFile)(void* ctx, bool save, char* buffer, size_t size, const char* title) = nullptr;
    // A save took over entries that another program put into the file, or
    // changes it made to entries left alone here: the list shows them anew.
    void (*entriesTakenOver)(void* ctx) = nullptr;
};

// The data file as the store last read or wrote it, to tell at the next save
// whether another program changed it meanwhile.
struct DataFileState {
    bool known = false;    // false after SetFileName or Clear: the next save overwrites the file
    bool existed = false;
    uint64_t size = 0;
    uint64_t hash = 0;     // of every byte of the file
    uint64_t keptLines = 0;  // lines the loader cannot read, which a save writes back
};

enum : size_t { StoreFileNameSize = 260 };

struct EntryStore {
    bool dirty = false;           // the entries differ from the data file
    uint32_t count = 0;           // linked entries
    uint32_t maxEntries = 0;      // most entries kept, loaded and written
    uint32_t maxStringLen = 0;    // capacity in bytes of each key and ruby string
    std::recursive_mutex lock;
    Entry* head = nullptr;
    char fileName[StoreFileNameSize] = {};  // empty while untitled
    StoreCallbacks callbacks;

    // Take and release the recursive lock. The outermost Unlock on a thread
    // delivers a title refresh recorded meanwhile, after the lock is free.
    void Lock();
    void Unlock();

    // Free-standing entries; strings are cut to maxStringLen bytes. Null when
    // memory runs out.
    Entry* NewEntry(int32_t flags, const char* key, const char* ruby);
    Entry* CopyEntry(const Entry* source);
    // Frees a free-standing entry that is not to be stored.
    bool Discard(Entry* entry);

    // Links entry as the new head when its key is new (true). When the key
    // exists (false): with replace the stored entry takes the passed flags and
    // ruby, the passed entry is freed and entry names the stored one; with
    // moveToFront the stored entry goes first. Always marks the store dirty.
    bool Add(Entry*& entry, bool replace, bool moveToFront);
    // Unlinks entry if it is linked (that very entry), then frees it.
    void Remove(Entry* entry);
    // Unlinks and frees, in one walk, every linked entry that doomed holds;
    // the others of doomed are left alone. Returns how many went.
    size_t RemoveEntries(const std::unordered_set<const Entry*>& doomed);
    // Links free-standing entries in at their places, in one walk. A place
    // counts from the end of the list (0: the last entry) as it would be with
    // all of them in, so that entries added at the front meanwhile move
    // nothing; placed is in descending order of it (front first). An entry
    // whose key a linked entry held before the call stays free-standing
    // (linked false), for the caller to free. Returns how many were linked.
    struct PlacedEntry {
        uint32_t fromEnd;
        Entry* entry;
        bool linked;
    };
    size_t LinkAtPositions(PlacedEntry* placed, size_t n);
    // Rewrites a linked entry's key, ruby and flags in place (strings cut to
    // maxStringLen) and marks the store changed.
    void Rewrite(Entry* entry, int32_t flags, const char* key, const char* ruby);
    // Exact, byte-for-byte lookup of the first entry with this key.
    Entry* Find(const char* key, bool moveToFront);

    Entry* Head() const { return head; }  // walk the next links under the lock
    Entry* Tail();
    void Renumber();
    uint32_t Count() const { return count; }
    const char* FileName() const { return fileName; }
    // A path that does not fit fileName leaves the store untitled, so that a
    // save never goes to a cut-down name.
    void SetFileName(const char* path);
    // Frees every entry and marks the store clean; the title is refreshed while
    // the old name is still set, then the store becomes untitled.
    bool Clear();

    // Reads a data file into the (empty) store; false after an error message.
    bool Load(const char* path);
    // Writes the data file when dirty; false when the user cancelled. When
    // another program changed the file since it was read or written, what it
    // added or changed is taken over first (see data_file_merge.cpp); rows the
    // loader could not read are written back after the entries.
    bool Save();
    // Takes the file's lock before Load and holds it until a Save replaced
    // the file or the store is destroyed: exclusive over a read-modify-write
    // (yomix-tool's add and remove), shared over a read that looks twice
    // (check). Load and Save then read through heldFile. True also when the
    // file does not exist; false after a message.
    bool HoldDataFile(const char* path, bool exclusive);

    // --- internals of the store's own files ---
    // A free-standing entry from counted strings of at most maxStringLen bytes.
    Entry* MakeEntry(int32_t flags, const char* key, size_t keyLen, const char* ruby, size_t rubyLen);
    Entry** FindLink(const char* key);
    void MoveToFront(Entry** link);
    void MarkChanged();            // dirty, one more change, title refresh
    void RefreshTitle();           // records the title; delivered when the lock is free
    void FreeEntry(Entry* entry);

    // The rows as last read or written, by key: hash of the key → hash of
    // flags and ruby; a save's merge tells by them what was done here.
    void RecordBaseRows();
    DataFileState fileState;
    std::unordered_map<uint64_t, uint64_t> baseRows;
    SysFile* heldFile = nullptr;
    // How long Load and Save wait for another program's lock on the file.
    int lockWaitMs = 5000;

    int lockDepth = 0;             // acquisitions held by the owning thread
    uint64_t changes = 0;          // counts every change, to tell a save's snapshot from later edits
    uint64_t generation = 0;       // one more at each Clear: what was noted of the entries before is void
    bool titlePending = false;
    uint64_t titleSerial = 0;
    std::atomic<uint64_t> titleDelivered{0};
    char pendingTitle[StoreFileNameSize + 16] = {};
};

// The single store of the program: create before loading, destroy at exit
// (frees every entry, never saves). Null when memory runs out.
EntryStore* CreateEntryStore(uint32_t maxEntries, uint32_t maxStringLen, const StoreCallbacks& callbacks);
void DestroyEntryStore(EntryStore* store);

// Scoped Lock/Unlock of a store.
struct StoreLockGuard {
    EntryStore* store;
    explicit StoreLockGuard(EntryStore* s) : store(s) { store->Lock(); }
    ~StoreLockGuard() { store->Unlock(); }
    StoreLockGuard(const StoreLockGuard&) = delete;
    StoreLockGuard& operator=(const StoreLockGuard&) = delete;
};
