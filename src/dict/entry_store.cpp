// The entry list: allocation, lookup, usage order and the title refresh.
#include "dict/entry_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "dict/data_file.h"

namespace {

// A key and a ruby string of up to 200 bytes each keep every row within the
// line the data file's reader sees whole; the lookup's four-byte word needs a
// key buffer of at least four bytes.
constexpr uint32_t SmallestStringLen = 3;
constexpr uint32_t LargestStringLen = 200;

// Copies len bytes and a terminator; the first four bytes are zeroed first so
// that the key-buffer invariant holds for short strings.
void CopyIntoBuffer(char* buffer, const char* text, size_t len) {
    std::memset(buffer, 0, 4);
    std::memcpy(buffer, text, len);
    buffer[len] = '\0';
}

// Never reads text[limit], so text needs no terminator when it holds at least limit bytes; a
// longer string yields limit.
size_t BoundedLength(const char* text, size_t limit) {
    size_t n = 0;
    while (n < limit && text[n] != '\0') ++n;
    return n;
}

// Copied rather than cast, so bytes may have any alignment. Byte order does not matter, since the
// word is only compared with another one read the same way.
uint32_t FirstWord(const char* bytes) {
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

}  // namespace

// The string length is brought into 3 to 200 before any entry is made, as it fixes every buffer's
// size: 1 becomes 3 (four-byte buffers) and 500 becomes 200.
EntryStore* CreateEntryStore(uint32_t maxEntries, uint32_t maxStringLen, const StoreCallbacks& callbacks) {
    EntryStore* store = new (std::nothrow) EntryStore;
    if (!store) return nullptr;
    if (maxStringLen < SmallestStringLen) maxStringLen = SmallestStringLen;
    if (maxStringLen > LargestStringLen) maxStringLen = LargestStringLen;
    store->maxEntries = maxEntries;
    store->maxStringLen = maxStringLen;
    store->callbacks = callbacks;
    return store;
}

void DestroyEntryStore(EntryStore* store) {
    if (!store) return;
    for (Entry* e = store->head; e;) {
        Entry* next = e->next;
        store->FreeEntry(e);
        e = next;
    }
    store->head = nullptr;
    store->count = 0;
    for (Entry* e : store->retired) store->FreeEntry(e);
    store->retired.clear();
    if (store->heldFile) CloseSysFile(store->heldFile);
    ReleaseDataFileLock(store->heldLock);
    delete store;
}

void EntryStore::Lock() {
    lock.lock();
    // Changed only while the mutex is held, so it needs no atomic of its own.
    ++lockDepth;
}

void EntryStore::Unlock() {
    char title[sizeof pendingTitle];
    bool deliver = false;
    uint64_t serial = 0;
    std::vector<StoreNotice> notices;
    // Only the outermost release takes the pending title and notices. They are moved to locals
    // while the lock is still held, because the callbacks run after it is free, when another
    // thread may already be recording new ones.
    if (--lockDepth == 0) {
        if (titlePending) {
            std::memcpy(title, pendingTitle, sizeof title);
            titlePending = false;
            serial = titleSerial;
            deliver = true;
        }
        notices.swap(pendingNotices);
    }
    lock.unlock();
    if (callbacks.notice) {
        for (const StoreNotice& n : notices) callbacks.notice(callbacks.context, n);
    }
    if (!deliver || !callbacks.setTitle) return;
    // Another thread may have delivered a newer title since this one was
    // recorded; the older one is dropped rather than shown last.
    uint64_t seen = titleDelivered.load();
    // A failed exchange reloads seen. The loop ends with seen below serial only if this thread
    // stored its serial; with serial 5 and 7 already delivered, it ends at once and title 5 is
    // dropped.
    while (seen < serial && !titleDelivered.compare_exchange_weak(seen, serial)) {
    }
    if (seen < serial) callbacks.setTitle(callbacks.context, title);
}

void EntryStore::RefreshTitle() {
    Lock();
    std::string_view path(fileName);
    const char* name = fileName + DataFileFolderLength(path);
    if (path.empty()) name = "\x96\xb3\x91\xe8";  // 無題
    std::snprintf(pendingTitle, sizeof pendingTitle, "%s - Yomix", name);
    titlePending = true;
    ++titleSerial;
    Unlock();
}

void EntryStore::MarkChanged() {
    dirty = true;
    ++changes;
    if (callbacks.changed) callbacks.changed(callbacks.context);
    RefreshTitle();
}

void EntryStore::NoteEdit(const char* key) {
    Lock();
    // One mark per key hash: a later edit of the same key replaces the earlier one, and a deletion
    // leaves a mark just as a change does.
    edits[RowKeyHash(key)] = EditMark{changes, CurrentFileTime()};
    Unlock();
}

void EntryStore::Notify(StoreNotice notice) {
    Lock();
    pendingNotices.push_back(std::move(notice));
    Unlock();
}

void EntryStore::DeliverNotices() {
    // Taking and releasing the lock is enough, since the outermost Unlock does the delivery.
    // Called with the lock already held, this delivers nothing until that outer hold ends.
    Lock();
    Unlock();
}

void EntryStore::Retire(Entry* entry) {
    Lock();
    // The entry must already be unlinked; its key and ruby stay readable until FreeRetired or
    // Clear frees it.
    entry->next = nullptr;
    retired.push_back(entry);
    Unlock();
}

// A running total that freeing does not lower: with 10 freed and 3 waiting the mark is 13, and it
// still means the same entries after some of them have gone.
uint64_t EntryStore::RetiredSoFar() {
    StoreLockGuard guard(this);
    return retiredBefore + retired.size();
}

// Entries wait in the order they were retired, so retiredBefore + n is the overall number of
// retired[n]. With 10 freed before, 5 waiting and a mark of 13, the first three are freed, two
// stay and retiredBefore becomes 13.
void EntryStore::FreeRetired(uint64_t mark) {
    StoreLockGuard guard(this);
    size_t n = 0;
    while (n < retired.size() && retiredBefore + n < mark) FreeEntry(retired[n++]);
    retired.erase(retired.begin(), retired.begin() + static_cast<std::ptrdiff_t>(n));
    retiredBefore += n;
}

// Copies the key and row out of entry, so it must run before the entry is freed.
void EntryStore::Evicted(const Entry& entry) {
    Lock();
    if (fileState.keptRows > 0) {
        // The file holds rows beyond the limit already, which stay; so does
        // this one, at their head, rather than being the one row lost.
        spilled.push_front({entry.key, FormatDataRow(entry.flags, entry.key, entry.ruby), changes});
    } else {
        StoreNotice notice;
        notice.kind = StoreNotice::Evicted;
        notice.count = ++dropped;
        notice.keys.push_back(entry.key);
        Notify(std::move(notice));
    }
    Unlock();
}

// Lays out the record, the key buffer and the ruby buffer in one block, so a single free releases
// all three. With maxStringLen 200 each buffer has 201 bytes and ruby begins 201 bytes after key.
// Longer strings are cut, and the entry comes back unlinked.
Entry* EntryStore::MakeEntry(int32_t flags, const char* key, size_t keyLen, const char* ruby, size_t rubyLen) {
    size_t bufferSize = size_t{maxStringLen} + 1;
    // Zeroed whole: the last byte of each buffer stays zero for good (only a
    // terminator is ever written there), so a reader never runs past the
    // buffer, whatever it meets.
    void* memory = std::calloc(1, sizeof(Entry) + 2 * bufferSize);
    if (!memory) return nullptr;
    Entry* e = static_cast<Entry*>(memory);
    e->key = reinterpret_cast<char*>(e + 1);
    e->ruby = e->key + bufferSize;
    e->flags = flags;
    e->usageOrder = 0;
    e->next = nullptr;
    CopyIntoBuffer(e->key, key, keyLen < maxStringLen ? keyLen : maxStringLen);
    CopyIntoBuffer(e->ruby, ruby, rubyLen < maxStringLen ? rubyLen : maxStringLen);
    return e;
}

Entry* EntryStore::NewEntry(int32_t flags, const char* key, const char* ruby) {
    if (!key) key = "";
    if (!ruby) ruby = "";
    return MakeEntry(flags, key, BoundedLength(key, maxStringLen), ruby, BoundedLength(ruby, maxStringLen));
}

Entry* EntryStore::CopyEntry(const Entry* source) {
    if (!source) return nullptr;
    return NewEntry(source->flags, source->key, source->ruby);
}

void EntryStore::FreeEntry(Entry* entry) { std::free(entry); }

// The entry must not be linked: nothing here takes it out of the list.
bool EntryStore::Discard(Entry* entry) {
    Lock();
    FreeEntry(entry);
    Unlock();
    return true;
}

// Returns the address of the pointer that names the entry, either head or the previous entry's
// next, so a caller can unlink it without searching for its predecessor. The result holds only
// while the lock is held and the list is unchanged.
Entry** EntryStore::FindLink(const char* key) {
    size_t n = std::strlen(key);
    if (n > maxStringLen) return nullptr;  // no stored key is that long
    char first[4] = {};
    // Builds the same zero-padded word a stored key begins with: "ab" gives a, b, 0, 0. The word
    // rules out most entries cheaply; the memcmp below includes the terminator, so "abc" does not
    // match "abcd".
    std::memcpy(first, key, n + 1 < 4 ? n + 1 : 4);
    uint32_t word = FirstWord(first);
    for (Entry** link = &head; *link; link = &(*link)->next) {
        const char* stored = (*link)->key;
        if (FirstWord(stored) == word && std::memcmp(stored, key, n + 1) == 0) return link;
    }
    return nullptr;
}

void EntryStore::MoveToFront(Entry** link) {
    // An entry already in front changes nothing, so the store is not marked dirty for it.
    if (link == &head) return;
    Entry* e = *link;
    *link = e->next;
    e->next = head;
    head = e;
    MarkChanged();
    NoteEdit(e->key);
}

// The returned entry is still linked and owned by the store; a null key finds nothing.
Entry* EntryStore::Find(const char* key, bool moveToFront) {
    if (!key) return nullptr;
    Lock();
    Entry** link = FindLink(key);
    Entry* hit = link ? *link : nullptr;
    if (hit && moveToFront) MoveToFront(link);
    Unlock();
    return hit;
}

// Takes over the passed entry: it is either linked or freed, and afterwards entry names the linked
// one. A caller must drop other pointers to the entry it passed.
bool EntryStore::Add(Entry*& entry, bool replace, bool moveToFront) {
    Lock();
    Entry** link = FindLink(entry->key);
    bool added = link == nullptr;
    if (added) {
        entry->next = head;
        head = entry;
        ++count;
    } else {
        // Fetched before the move, after which link names the entry that followed this one.
        Entry* hit = *link;
        if (moveToFront) MoveToFront(link);
        // A caller may pass an entry that is already linked; freeing it here would leave the list
        // pointing at freed memory.
        if (hit != entry) {
            if (replace) {
                hit->flags = entry->flags;
                CopyIntoBuffer(hit->ruby, entry->ruby, BoundedLength(entry->ruby, maxStringLen));
            }
            FreeEntry(entry);
            entry = hit;
        }
    }
    MarkChanged();
    NoteEdit(entry->key);
    Unlock();
    return added;
}

void EntryStore::Remove(Entry* entry) {
    if (!entry) return;
    Lock();
    for (Entry** link = &head; *link; link = &(*link)->next) {
        // Compares addresses, not keys, so a free-standing entry with the same key as a linked one
        // unlinks nothing and is just freed below.
        if (*link != entry) continue;
        // Decided before the count drops: with a limit of 500, the last of 501 entries is an
        // eviction, while the last of 500 is an ordinary deletion that gets an edit mark.
        bool atLimit = count > maxEntries && !entry->next;
        *link = entry->next;
        --count;
        MarkChanged();
        if (atLimit) {
            Evicted(*entry);
        } else {
            NoteEdit(entry->key);
        }
        break;
    }
    // Comes last because Evicted and NoteEdit still read the entry's strings.
    FreeEntry(entry);
    Unlock();
}

size_t EntryStore::RemoveEntries(const std::unordered_set<const Entry*>& doomed) {
    if (doomed.empty()) return 0;
    Lock();
    size_t removed = 0;
    for (Entry** link = &head; *link;) {
        Entry* e = *link;
        if (!doomed.count(e)) {
            link = &e->next;
            continue;
        }
        *link = e->next;
        // The key is noted before its memory goes. The link is not advanced after a removal, since
        // it already names the next entry to look at.
        NoteEdit(e->key);
        FreeEntry(e);
        ++removed;
    }
    count -= static_cast<uint32_t>(removed);
    if (removed) MarkChanged();
    Unlock();
    return removed;
}

size_t EntryStore::LinkAtPositions(PlacedEntry* placed, size_t n) {
    Lock();
    std::unordered_set<std::string_view> held;
    held.reserve(count);
    // The views point into the entries' own key buffers, so no key is copied; the lock keeps those
    // buffers from changing during the call.
    for (const Entry* e = head; e; e = e->next) held.insert(e->key);
    size_t linked = 0;
    for (size_t i = 0; i < n; ++i) {
        placed[i].linked = placed[i].entry && !held.count(placed[i].entry->key);
        if (placed[i].linked) ++linked;
    }
    // A place counted the entries nearer the end that stay out as well.
    std::vector<uint32_t> fromEnd(n);
    uint32_t leftOut = 0;
    for (size_t i = n; i-- > 0;) {
        // Walks from the back so that leftOut counts this entry and those behind it. For places 2,
        // 1, 0 with the middle one left out, the results are 1, 0, 0: the first now has one entry
        // behind it, not two.
        if (!placed[i].linked) ++leftOut;
        fromEnd[i] = placed[i].fromEnd > leftOut ? placed[i].fromEnd - leftOut : 0;
    }
    const uint32_t finalCount = count + static_cast<uint32_t>(linked);
    Entry** link = &head;
    uint32_t index = 0;
    for (size_t i = 0; i < n; ++i) {
        PlacedEntry& p = placed[i];
        if (!p.linked) continue;
        // Turns a distance from the end into an index from the front: with 5 entries in the end,
        // fromEnd 1 gives index 3. A distance beyond the list gives the front.
        uint32_t position = fromEnd[i] < finalCount ? finalCount - 1 - fromEnd[i] : 0;
        // The walk only goes forward, which is why placed must come front first; an entry whose
        // position is already passed goes in where the walk stands.
        while (index < position && *link) {
            link = &(*link)->next;
            ++index;
        }
        p.entry->next = *link;
        *link = p.entry;
        // Steps past the new entry, so the next one of placed lands behind it and their order is
        // kept.
        link = &p.entry->next;
        ++index;
        ++count;
        NoteEdit(p.entry->key);
    }
    if (linked) MarkChanged();
    Unlock();
    return linked;
}

void EntryStore::Rewrite(Entry* entry, int32_t flags, const char* key, const char* ruby) {
    if (!entry) return;
    // Copied first: the texts may be the entry's own.
    std::string newKey(key ? key : "", key ? BoundedLength(key, maxStringLen) : 0);
    std::string newRuby(ruby ? ruby : "", ruby ? BoundedLength(ruby, maxStringLen) : 0);
    Lock();
    NoteEdit(entry->key);  // a renamed key is gone under its old name
    entry->flags = flags;
    CopyIntoBuffer(entry->key, newKey.data(), newKey.size());
    CopyIntoBuffer(entry->ruby, newRuby.data(), newRuby.size());
    MarkChanged();
    NoteEdit(entry->key);
    Unlock();
}

Entry* EntryStore::Tail() {
    Lock();
    Entry* e = head;
    // Stops at a null next or after count entries, whichever comes first; an empty list gives
    // null.
    for (uint32_t i = 1; e && i < count && e->next; ++i) e = e->next;
    Unlock();
    return e;
}

void EntryStore::RecordBaseRows() {
    Lock();
    baseRows.clear();
    baseRows.reserve(count < maxEntries ? count : maxEntries);
    uint32_t n = 0;
    for (const Entry* e = head; e && n < maxEntries; e = e->next, ++n) {
        // The first row of a key wins if a key occurs twice, as it does in FindLink.
        baseRows.emplace(RowKeyHash(e->key), RowContentHash(e->flags, e->ruby));
    }
    Unlock();
}

void EntryStore::Renumber() {
    Lock();
    uint32_t n = 0;
    for (Entry* e = head; e; e = e->next) e->usageOrder = ++n;
    Unlock();
}

void EntryStore::SetFileName(const char* path) {
    if (!path) path = "";
    size_t len = std::strlen(path);
    Lock();
    // The terminator needs room too, so the longest path that fits is 259 bytes.
    if (len < sizeof fileName) {
        std::memcpy(fileName, path, len + 1);
    } else {
        fileName[0] = '\0';
    }
    // What another file held is not to be merged into this one.
    fileState = DataFileState{};
    ForgetFile();
    RefreshTitle();
    Unlock();
}

void EntryStore::ForgetFile() {
    Lock();
    ++fileGeneration;
    baseRows.clear();
    keptBase.clear();
    edits.clear();
    spilled.clear();
    Unlock();
}

bool EntryStore::Clear() {
    Lock();
    for (Entry* e = head; e;) {
        Entry* next = e->next;
        FreeEntry(e);
        e = next;
    }
    head = nullptr;
    count = 0;
    dirty = false;
    ++changes;
    ++generation;
    fileState = DataFileState{};
    ForgetFile();
    // The list lets go of every row before the store is cleared.
    for (Entry* e : retired) FreeEntry(e);
    // The total still moves on, so a mark taken before the Clear lies at or below it and frees
    // none of the entries retired later.
    retiredBefore += retired.size();
    retired.clear();
    // The title text is formatted inside this call, so emptying fileName afterwards does not alter
    // it.
    RefreshTitle();
    fileName[0] = '\0';
    Unlock();
    return true;
}
