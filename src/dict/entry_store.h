// The dictionary: entries in usage order (most recently used first) with an
// exact lookup, and the data file they are loaded from and saved to. The store
// knows no windows; it reaches the program through StoreCallbacks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dict/data_file_lock.h"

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

// What the store tells the program besides its messages and questions.
struct StoreNotice {
    enum Kind {
        RowsBeyondLimit,  // Load: count good rows after the first maxEntries are kept unread in the file
        Evicted,          // the dictionary is full: keys[0] left it at the least recently used end
                          // (count: entries dropped so far by this store)
        Conflicts,        // a save met keys that both programs changed since the file was read:
                          // keys kept this program's version, theirKeys the file's (the later edit)
        Recovered,        // a save had been cut short: file (a temporary file) was put back in the
                          // data file's place, or read in its stead (count 1) when it could not be
    };
    Kind kind = RowsBeyondLimit;
    uint64_t count = 0;
    std::vector<std::string> keys, theirKeys;  // Shift-JIS
    std::string file;                          // a path
};

// How the store talks to the program. Every pointer may be null. The store
// never calls one of them while it holds its lock, except changed.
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
    // A save changed the entries to take over what another program did to
    // the file (entries added, changed, or gone, which are retired rather
    // than freed): the list shows the entries anew, then calls FreeRetired.
    void (*entriesTakenOver)(void* ctx) = nullptr;
    // A notice for the user (see StoreNotice).
    void (*notice)(void* ctx, const StoreNotice& notice) = nullptr;
    // The entries changed (the store is dirty): called with the lock held, so
    // it may only take note (a background saver's signal).
    void (*changed)(void* ctx) = nullptr;
};

// The data file as the store last read or wrote it, to tell at the next save
// whether another program changed it meanwhile.
struct DataFileState {
    bool known = false;    // false after SetFileName or Clear: the next save overwrites the file
    bool existed = false;
    uint64_t size = 0;
    uint64_t hash = 0;     // of every byte of the file
    uint64_t keptLines = 0;  // lines the loader cannot read, which a save writes back
    uint64_t keptRows = 0;   // good rows among them: the file holds more than maxEntries
};

// How a save goes about a failure: Interactive asks the Yes/No/Cancel
// question; Quiet (a save in the background) asks nothing, shows nothing and
// leaves the store dirty, with the reason in lastSaveFailure.
enum class SaveMode { Interactive, Quiet };

// Where things stand after a save that failed.
enum class SaveLeft {
    Unchanged,    // the data file is as it was; the temporary file is gone
    InTempFile,   // the data file is missing or part-written: the new content
                  // is whole in lastSaveTemp, and the next load puts it back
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
    // Unlinks entry if it is linked (that very entry), then frees it. The
    // last entry of a store that holds more than maxEntries leaves at the
    // limit: an eviction (see Evicted).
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

    // Reads a data file into the (empty) store under the file's lock; false
    // after an error message. A save that was cut short is put right first.
    // Good rows after the first maxEntries are kept unread (written back as
    // they are) and told as a RowsBeyondLimit notice.
    bool Load(const char* path);
    // Writes the data file when dirty; false when the user cancelled (or, in
    // Quiet mode, when it failed). Under the file's lock, what another
    // program did to the file since it was read or written is taken over
    // first (see data_file_merge.cpp), then entries beyond maxEntries leave
    // from the least recently used end; rows the loader could not read are
    // written back after the entries. One save at a time runs in a process.
    bool Save(SaveMode mode = SaveMode::Interactive);
    // Takes the file's lock before Load and holds it until a Save replaced
    // the file or the store is destroyed, over a read-modify-write
    // (yomix-tool's add and remove) or a read that looks twice (check). Load
    // and Save then read through heldFile. True also when the file does not
    // exist; false after a message. The lock is exclusive either way.
    bool HoldDataFile(const char* path, bool exclusive);
    // Frees the entries a save retired up to mark (RetiredSoFar taken before
    // the list let go of its rows); call on the list's thread.
    uint64_t RetiredSoFar();
    void FreeRetired(uint64_t mark);

    // --- internals of the store's own files ---
    // A free-standing entry from counted strings of at most maxStringLen bytes.
    Entry* MakeEntry(int32_t flags, const char* key, size_t keyLen, const char* ruby, size_t rubyLen);
    Entry** FindLink(const char* key);
    void MoveToFront(Entry** link);
    void MarkChanged();            // dirty, one more change, title refresh
    void NoteEdit(const char* key);  // this store changed, used or deleted key
    void RefreshTitle();           // records the title; delivered when the lock is free
    void FreeEntry(Entry* entry);
    // Unlinked by a save: kept until the list has let go of it.
    void Retire(Entry* entry);
    // An entry leaves at the limit: into the file's kept rows while the file
    // holds rows beyond the limit anyway, else it is dropped (and told).
    void Evicted(const Entry& entry);
    void Notify(StoreNotice notice);  // delivered when the lock is free
    void DeliverNotices();
    // The file is another one now: nothing of the old one is merged or kept.
    void ForgetFile();

    // The rows as last read or written, by key: hash of the key → hash of
    // flags and ruby; a save's merge tells by them what was done here.
    void RecordBaseRows();
    DataFileState fileState;
    std::unordered_map<uint64_t, uint64_t> baseRows;
    // Good rows the file keeps after the entries (beyond the limit), by RowHash.
    std::unordered_set<uint64_t> keptBase;
    // Keys this store changed, used or deleted since the file was last read
    // or written: the change number and the time of the last such edit.
    struct EditMark {
        uint64_t change;
        int64_t time;
    };
    std::unordered_map<uint64_t, EditMark> edits;
    // Rows of entries that left at the limit while the file holds rows beyond
    // it, the most recent first; the next save writes them before the kept lines.
    struct SpilledRow {
        std::string key, row;
        uint64_t change;
    };
    std::deque<SpilledRow> spilled;
    uint64_t dropped = 0;          // entries dropped at the limit
    std::vector<Entry*> retired;   // unlinked by saves, not yet freed
    uint64_t retiredBefore = 0;    // retired entries freed so far
    SysFile* heldFile = nullptr;
    DataFileLock heldLock;
    // How long Load and Save wait for another program's lock on the file.
    int lockWaitMs = 5000;
    // One more on every Load, SetFileName and Clear: a save that began on
    // another file writes nothing.
    uint64_t fileGeneration = 0;
    std::recursive_mutex saveMutex;  // recursive: a question box of a save lets a log-off ask for another
    std::string lastSaveFailure;   // Shift-JIS, Quiet saves
    SaveLeft lastSaveLeft = SaveLeft::Unchanged;
    std::string lastSaveTemp;

    int lockDepth = 0;             // acquisitions held by the owning thread
    uint64_t changes = 0;          // counts every change, to tell a save's snapshot from later edits
    uint64_t generation = 0;       // one more at each Clear: what was noted of the entries before is void
    bool titlePending = false;
    uint64_t titleSerial = 0;
    std::atomic<uint64_t> titleDelivered{0};
    char pendingTitle[StoreFileNameSize + 16] = {};
    std::vector<StoreNotice> pendingNotices;
};

// The single store of the program: create before loading, destroy at exit
// (frees every entry, retired ones too, never saves). Null when memory runs out.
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
