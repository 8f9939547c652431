// The entry list: exact lookup, usage order, ownership of entries, the title
// and the rule that the store never calls out while holding its lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dict/data_file.h"
#include "dict/entry_store.h"
#include "sjis_files.h"
#include "store_recorder.h"

namespace {

// Add takes its pointer by reference and may redirect it to an entry already stored, so the
// returned pointer is whatever Add left in e. The expectation of true makes this helper fit for
// new keys only: adding a key twice through it fails the test. Each call puts its entry at the
// head, so adding a, b, c gives the list c b a.
Entry* AddNew(EntryStore& store, const char* key, const char* ruby = "", int32_t flags = 0) {
    Entry* e = store.NewEntry(flags, key, ruby);
    EXPECT_TRUE(store.Add(e, true, false)) << key;
    return e;
}

// Copies each key while walking from the head, so the result stays valid after entries are moved
// or freed. The walk takes no lock and is meant for moments when no other thread changes the list.
std::vector<std::string> Keys(EntryStore& store) {
    std::vector<std::string> keys;
    for (Entry* e = store.Head(); e; e = e->next) keys.push_back(e->key);
    return keys;
}

// Clears the record of the calls so far.
void Forget(StoreRecorder& r) {
    // Only titles and messages are emptied. The questions and callsUnderLock keep their values, so
    // a check of those at the end of a test covers the whole test.
    r.titles.clear();
    r.messages.clear();
}

TEST(EntryStore, FreshStoreIsEmptyCleanAndUntitled) {
    StoreRecorder r;
    StorePtr store = MakeStore(r, 100, 20);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Count(), 0u);
    EXPECT_EQ(store->Head(), nullptr);
    EXPECT_EQ(store->Tail(), nullptr);
    // The dirty flag must start false, because Save writes nothing for a clean store.
    EXPECT_FALSE(store->dirty);
    EXPECT_STREQ(store->FileName(), "");
    EXPECT_EQ(store->maxEntries, 100u);
    EXPECT_EQ(store->maxStringLen, 20u);
    EXPECT_EQ(store->Find("a", true), nullptr);
    EXPECT_TRUE(r.titles.empty()) << "a miss on an empty store leaves the title alone";
}

TEST(EntryStore, NewEntryIsFreeStandingWithCutStrings) {
    StoreRecorder r;
    StorePtr store = MakeStore(r, 100, 20);
    // With a capacity of 20, the 30-byte key and the 25-byte ruby are both cut to their first 20
    // bytes; neither is refused.
    std::string longKey(30, 'k'), longRuby(25, 'r');
    Entry* e = store->NewEntry(FlagEveryTime | FlagDirect, longKey.c_str(), longRuby.c_str());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::string(e->key), std::string(20, 'k'));
    EXPECT_EQ(std::string(e->ruby), std::string(20, 'r'));
    EXPECT_EQ(e->flags, 3);
    // Renumber counts from 1, so 0 marks an entry that has not been given a place yet.
    EXPECT_EQ(e->usageOrder, 0u);
    EXPECT_EQ(e->next, nullptr);
    // Both buffers lie in the one allocation, right after the record.
    EXPECT_EQ(e->key, reinterpret_cast<char*>(e + 1));
    // The key buffer takes 21 bytes, the capacity of 20 plus a terminator, however short the key
    // is. This fixed size is what lets Rewrite and a replacing Add put a longer text into an
    // existing entry without moving it.
    EXPECT_EQ(e->ruby, e->key + 21);
    EXPECT_EQ(store->Count(), 0u);
    // An entry that was never linked still belongs to the caller and has to be given back through
    // Discard, which changes neither the count, the dirty flag nor the title.
    EXPECT_TRUE(store->Discard(e));
    EXPECT_FALSE(store->dirty);
    EXPECT_TRUE(r.titles.empty());
}

TEST(EntryStore, ShortKeysHaveZeroedPrefixBytes) {
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    for (const char* key : {"", "a", "ab", "abc"}) {
        Entry* e = store->NewEntry(0, key, "x");
        size_t n = std::strlen(key);
        // For "ab" n is 2, so bytes 2 and 3 must be zero; for "" all four must be. An ordinary
        // terminator covers byte n only, so the bytes after it need clearing of their own, and
        // CopyEntry has to keep them cleared.
        for (size_t i = n; i < 4; ++i) EXPECT_EQ(e->key[i], '\0') << "key \"" << key << "\" byte " << i;
        Entry* copy = store->CopyEntry(e);
        for (size_t i = n; i < 4; ++i) EXPECT_EQ(copy->key[i], '\0') << "copy of \"" << key << "\" byte " << i;
        store->Discard(copy);
        store->Discard(e);
    }
}

TEST(EntryStore, CopyEntryIsIndependent) {
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    Entry* stored = AddNew(*store, "\x8a\xbf\x8e\x9a", "\x82\xa9\x82\xf1\x82\xb6", FlagDirect);  // 漢字 かんじ
    AddNew(*store, "other");
    // Gives the stored entry the order 2, behind "other". Without this its order would still be 0,
    // and the check for 0 in the copy could not tell a reset from a plain copy.
    store->Renumber();
    Entry* copy = store->CopyEntry(stored);
    ASSERT_NE(copy, stored);
    EXPECT_STREQ(copy->key, stored->key);
    EXPECT_STREQ(copy->ruby, stored->ruby);
    EXPECT_EQ(copy->flags, FlagDirect);
    EXPECT_EQ(copy->usageOrder, 0u);
    EXPECT_EQ(copy->next, nullptr);
    // Writing into the copy shows that it has text buffers of its own and does not point into the
    // stored entry.
    std::strcpy(copy->ruby, "changed");
    EXPECT_STREQ(stored->ruby, "\x82\xa9\x82\xf1\x82\xb6");
    store->Discard(copy);
    EXPECT_EQ(store->Count(), 2u);
}

// Every stored key is found by itself only: a shorter or longer search key,
// another letter case or the other character width is a different key.
TEST(EntryStore, FindIsExactByteForByte) {
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    const std::vector<std::string> stored = {
        "", "a", "ab", "abc", "abcd", "abcde", "Ab",
        "\x82\x60\x82\x61",      // ＡＢ (full width)
        "\x95\x5c",              // 表
        "\x95\x5c\x8e\xa6",      // 表示
    };
    // Each ruby repeats its key, so the loop below proves that the entry found is the right one
    // and not merely some entry with a similar key.
    for (const std::string& k : stored) AddNew(*store, k.c_str(), ("ruby of " + k).c_str());
    for (const std::string& k : stored) {
        Entry* hit = store->Find(k.c_str(), false);
        ASSERT_NE(hit, nullptr) << "\"" << k << "\"";
        EXPECT_EQ(std::string(hit->key), k);
        EXPECT_EQ(std::string(hit->ruby), "ruby of " + k);
    }
    // The last three are cut inside or between double-byte characters: the lead byte of 表 alone, 表
    // followed by a stray lead byte, and the first half of ＡＢ. Find compares bytes, so none of
    // them may match a stored key that merely starts the same way.
    for (const char* missing : {"AB", "aB", "abcdef", "b", "bc", " a", "a ", "\x95", "\x95\x5c\x95", "\x82\x60"}) {
        EXPECT_EQ(store->Find(missing, false), nullptr) << "\"" << missing << "\"";
    }
}

TEST(EntryStore, ShorterSearchKeyDoesNotMatchLongerStoredKey) {
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    AddNew(*store, "abc");
    // The terminator takes part in the comparison: "ab" agrees with "abc" in two bytes, but its
    // third byte is zero where the stored key has 'c'.
    EXPECT_EQ(store->Find("ab", false), nullptr);
    EXPECT_EQ(store->Find("a", false), nullptr);
    EXPECT_EQ(store->Find("", false), nullptr);
    // Now "ab" stands before "abc" in the list, so the two searches below also show that neither
    // key hides the other.
    AddNew(*store, "ab");
    EXPECT_EQ(store->Find("a", false), nullptr);
    EXPECT_STREQ(store->Find("ab", false)->key, "ab");
    EXPECT_STREQ(store->Find("abc", false)->key, "abc");
}

TEST(EntryStore, KeyLongerThanCapacityIsNeverFound) {
    StoreRecorder r;
    StorePtr store = MakeStore(r, 100, 20);
    std::string longKey(25, 'x');
    AddNew(*store, longKey.c_str());  // stored cut to 20 bytes
    // The search key is not cut the way the stored key was: 25 bytes are compared with 20 and
    // differ. A caller holding an over-long text has to cut it itself to find the entry.
    EXPECT_EQ(store->Find(longKey.c_str(), false), nullptr);
    EXPECT_NE(store->Find(std::string(20, 'x').c_str(), false), nullptr);
}

TEST(EntryStore, FindMovesToFrontOnlyWhenAskedAndNeeded) {
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    AddNew(*store, "a");
    AddNew(*store, "b");
    AddNew(*store, "c");  // order c b a
    // The three adds have set the flag, so it is reset to make the following checks speak of Find
    // alone.
    store->dirty = false;
    Forget(r);

    EXPECT_STREQ(store->Find("c", true)->key, "c");
    EXPECT_FALSE(store->dirty) << "the head moving to the front changes nothing";
    EXPECT_TRUE(r.titles.empty());

    EXPECT_STREQ(store->Find("a", false)->key, "a");
    EXPECT_EQ(Keys(*store), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_FALSE(store->dirty);

    // Here the entry comes from the last place. The others keep their order among themselves, so c
    // b a becomes a c b, and b is the new tail.
    Entry* a = store->Find("a", true);
    EXPECT_EQ(store->Head(), a);
    EXPECT_EQ(Keys(*store), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_TRUE(store->dirty);
    EXPECT_EQ(r.titles.size(), 1u);
    EXPECT_EQ(store->Count(), 3u);
    EXPECT_EQ(store->Tail()->key, std::string("b"));
}

TEST(EntryStore, MoveToFrontLeavesUsageOrderStale) {
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    for (const char* k : {"a", "b", "c"}) AddNew(*store, k);
    store->Renumber();
    // Renumber writes 1, 2, 3 along the list c b a, starting at the head.
    std::vector<uint32_t> orders;
    for (Entry* e = store->Head(); e; e = e->next) orders.push_back(e->usageOrder);
    EXPECT_EQ(orders, (std::vector<uint32_t>{1, 2, 3}));
    store->Find("a", true);
    // Moving an entry does not touch its number: a was third and still says 3 while standing
    // first. Code that reads usageOrder has to call Renumber after the last change of order.
    EXPECT_EQ(store->Head()->usageOrder, 3u);
    store->Renumber();
    EXPECT_EQ(store->Head()->usageOrder, 1u);
    EXPECT_EQ(store->Tail()->usageOrder, 3u);
}

TEST(EntryStore, AddOfNewKeyGoesFirstWhateverMoveToFrontSays) {
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    AddNew(*store, "old");
    store->dirty = false;
    Forget(r);
    for (bool moveToFront : {false, true}) {
        std::string key = moveToFront ? "new2" : "new1";
        Entry* e = store->NewEntry(1, key.c_str(), "r");
        Entry* passed = e;
        // The replace argument is false and Add still returns true, since that argument matters
        // only when the key is already stored.
        EXPECT_TRUE(store->Add(e, false, moveToFront));
        // The store links the very entry it was given instead of a copy, so from here on the entry
        // belongs to the store and the caller must not discard it.
        EXPECT_EQ(e, passed);
        EXPECT_EQ(store->Head(), e);
        EXPECT_TRUE(store->dirty);
    }
    EXPECT_EQ(Keys(*store), (std::vector<std::string>{"new2", "new1", "old"}));
    EXPECT_EQ(store->Count(), 3u);
    EXPECT_EQ(r.titles.size(), 2u);
}

// One row of a table: the two arguments given to Add, then the list order, ruby and flags expected
// afterwards. Each case starts from c b a, where b has the ruby "old" and flags 0, and adds b
// again with "new" and 3. For replace false and moveToFront true, b goes first but keeps "old" and
// 0. The two arguments thus act independently.
struct ExistingKeyCase {
    bool replace;
    bool moveToFront;
    std::vector<std::string> order;
    std::string ruby;
    int32_t flags;
};

TEST(EntryStore, AddOfExistingKeyHandsBackTheStoredEntry) {
    const ExistingKeyCase cases[] = {
        {true, false, {"c", "b", "a"}, "new", 3},
        {true, true, {"b", "c", "a"}, "new", 3},
        {false, false, {"c", "b", "a"}, "old", 0},
        {false, true, {"b", "c", "a"}, "old", 0},
    };
    for (const ExistingKeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "replace " << c.replace << " moveToFront " << c.moveToFront);
        StoreRecorder r;
        StorePtr store = MakeStore(r);
        AddNew(*store, "a");
        Entry* stored = AddNew(*store, "b", "old");
        AddNew(*store, "c");
        store->dirty = false;
        Forget(r);

        Entry* e = store->NewEntry(FlagEveryTime | FlagDirect, "b", "new");
        // False means that the key was already there. Add then redirects e to the stored entry, so
        // the test has no pointer left to the new one and does not discard it.
        EXPECT_FALSE(store->Add(e, c.replace, c.moveToFront));
        EXPECT_EQ(e, stored) << "the caller goes on with the stored entry";
        EXPECT_STREQ(e->key, "b");
        EXPECT_EQ(std::string(e->ruby), c.ruby);
        EXPECT_EQ(e->flags, c.flags);
        EXPECT_EQ(Keys(*store), c.order);
        EXPECT_EQ(store->Count(), 3u);
        EXPECT_TRUE(store->dirty) << "also when nothing changed";
        EXPECT_FALSE(r.titles.empty());
    }
}

TEST(EntryStore, AddReplaceOverwritesLongerRubyCompletely) {
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    // This pointer must stay valid through the replacing Add below, which writes into the existing
    // entry instead of exchanging it for the new one.
    Entry* stored = AddNew(*store, "k", "a much longer reading");
    Entry* e = store->NewEntry(0, "k", "ab");
    store->Add(e, true, false);
    EXPECT_EQ(e, stored);
    EXPECT_STREQ(stored->ruby, "ab");
}

TEST(EntryStore, TailIsTheLastEntry) {
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    Entry* only = AddNew(*store, "only");
    EXPECT_EQ(store->Tail(), only);
    AddNew(*store, "second");
    AddNew(*store, "third");
    // New entries go in at the head, so the first one added stays last until something moves it or
    // removes it.
    EXPECT_EQ(store->Tail(), only);
    store->Find("only", true);
    EXPECT_STREQ(store->Tail()->key, "second");
}

TEST(EntryStore, RemoveUnlinksAndFrees) {
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    AddNew(*store, "a");
    Entry* b = AddNew(*store, "b");
    AddNew(*store, "c");
    store->dirty = false;
    Forget(r);
    // b stands between c and a, so this covers joining its two neighbours; the head is removed
    // further down.
    store->Remove(b);
    EXPECT_EQ(Keys(*store), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(store->Count(), 2u);
    EXPECT_TRUE(store->dirty);
    EXPECT_EQ(r.titles.size(), 1u);
    EXPECT_EQ(store->Find("b", false), nullptr);

    // A free-standing entry is only freed: nothing else changes.
    store->dirty = false;
    Forget(r);
    // The loose entry has the same key as the stored c. That c survives because Remove looks for
    // the entry itself and not for its key.
    store->Remove(store->NewEntry(0, "c", ""));
    EXPECT_EQ(Keys(*store), (std::vector<std::string>{"c", "a"}));
    EXPECT_FALSE(store->dirty);
    EXPECT_TRUE(r.titles.empty());

    store->Remove(store->Head());
    store->Remove(store->Head());
    EXPECT_EQ(store->Count(), 0u);
    EXPECT_EQ(store->Head(), nullptr);
    EXPECT_EQ(store->Tail(), nullptr);
}

TEST(EntryStore, RemoveEntriesTakesExactlyTheLinkedOnesInOneGo) {
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    std::vector<Entry*> e;
    // The vector is in the order of adding, which is the reverse of the list: e[4] is the head and
    // e[0] the tail.
    for (const char* key : {"a", "b", "c", "d", "e"}) e.push_back(AddNew(*store, key));  // e d c b a
    Entry* loose = store->NewEntry(0, "loose", "");
    store->dirty = false;
    Forget(r);
    // The first, the last and one between, and an entry the store does not hold.
    EXPECT_EQ(store->RemoveEntries({e[4], e[0], e[2], loose}), 3u);
    EXPECT_EQ(Keys(*store), (std::vector<std::string>{"d", "b"}));
    EXPECT_EQ(store->Count(), 2u);
    EXPECT_TRUE(store->dirty);
    EXPECT_EQ(r.titles.size(), 1u) << "one title for the whole removal";
    EXPECT_STREQ(loose->key, "loose") << "left alone";
    // RemoveEntries neither counts nor frees an entry it does not find in the list, so the loose
    // one still belongs to the test. This differs from Remove, which frees a free-standing entry.
    store->Discard(loose);
    store->dirty = false;
    // An empty batch must not mark the store as changed.
    EXPECT_EQ(store->RemoveEntries({}), 0u);
    EXPECT_FALSE(store->dirty);
}

TEST(EntryStore, LinkAtPositionsPutsEntriesBackAtTheirPlaces) {
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    for (const char* key : {"z", "c", "a"}) AddNew(*store, key);  // a c z
    Forget(r);
    using Placed = EntryStore::PlacedEntry;
    // Places counted from the end of the list as it would be with all five
    // in (eight entries): first a b c d c z end.
    std::vector<Placed> placed = {
        {9, store->NewEntry(1, "first", "f"), false},  // beyond the front: first
        {5, store->NewEntry(0, "b", ""), false},       // between a and c
        {3, store->NewEntry(0, "d", ""), false},       // between c and z
        {2, store->NewEntry(0, "c", "taken"), false},  // the store holds c already
        {0, store->NewEntry(0, "end", ""), false},     // last
    };
    // Counting from the end of those eight, end is 0, z 1, the second c 2, d 3, the stored c 4, b
    // 5, a 6 and first 7; the 9 goes beyond that and is taken as the front. Only four of the five
    // are linked, because c is already stored.
    EXPECT_EQ(store->LinkAtPositions(placed.data(), placed.size()), 4u);
    EXPECT_EQ(Keys(*store), (std::vector<std::string>{"first", "a", "b", "c", "d", "z", "end"}));
    EXPECT_EQ(store->Count(), 7u);
    // The flag tells the caller which entries it still owns: one that stays false was not taken
    // over and has to be discarded, as is done with the refused c below.
    EXPECT_FALSE(placed[3].linked);
    EXPECT_STREQ(store->Find("c", false)->ruby, "") << "the stored c stays";
    store->Discard(placed[3].entry);
    EXPECT_EQ(store->Find("first", false)->flags, 1);
    EXPECT_EQ(r.titles.size(), 1u);
    // Keys met twice in one batch (as a data file may hold them) both go back.
    std::vector<Placed> twice = {{8, store->NewEntry(0, "dup", "1"), false}, {7, store->NewEntry(0, "dup", "2"), false}};
    // The list has seven entries and will have nine, so places 8 and 7 are the first two. Keys are
    // checked against what the store held before the batch; checking against entries linked during
    // it would refuse the second "dup".
    EXPECT_EQ(store->LinkAtPositions(twice.data(), twice.size()), 2u);
    EXPECT_EQ(Keys(*store).front(), "dup");
    EXPECT_EQ(Keys(*store)[1], "dup");
}

TEST(EntryStore, RewriteKeepsTheKeyInvariantAndMarksTheChange) {
    StoreRecorder r;
    StorePtr store = MakeStore(r, 100, 20);
    Entry* e = AddNew(*store, "long key", "old ruby", FlagDirect);
    AddNew(*store, "other");
    store->dirty = false;
    Forget(r);
    // The old key starts with the bytes l, o, n, g. Writing only "ab" and a terminator would leave
    // the 'g' in byte 3, so the rewrite must clear the rest of the first four bytes too. The
    // 30-byte ruby is cut to 20, as in NewEntry.
    store->Rewrite(e, FlagEveryTime, "ab", std::string(30, 'r').c_str());
    EXPECT_STREQ(e->key, "ab");
    EXPECT_EQ(e->key[2], '\0');
    EXPECT_EQ(e->key[3], '\0') << "zeros after the terminator in the first four bytes";
    EXPECT_EQ(std::string(e->ruby), std::string(20, 'r'));
    EXPECT_EQ(e->flags, FlagEveryTime);
    EXPECT_EQ(store->Find("ab", false), e);
    // The new key counts for searches at once and the old one is gone, with no separate step to
    // tell the store.
    EXPECT_EQ(store->Find("long key", false), nullptr);
    EXPECT_EQ(Keys(*store), (std::vector<std::string>{"other", "ab"})) << "the entry keeps its place";
    EXPECT_TRUE(store->dirty);
    EXPECT_EQ(r.titles.size(), 1u);
    // The entry's own texts may be passed.
    store->Rewrite(e, 0, e->key, e->ruby);
    // Source and target are the same buffers in that call, so a rewrite that cleared the target
    // before reading the source would leave an empty key.
    EXPECT_STREQ(e->key, "ab");
}

// A torn read of a buffer being rewritten must still end inside the
// allocation: no string reaches a buffer's last byte, which starts as zero.
TEST(EntryStore, EveryBufferEndsInANulWhateverWasWritten) {
    StoreRecorder r;
    StorePtr store = MakeStore(r, 100, 20);
    // Exactly fills the capacity: bytes 0 to 19 hold text and byte 20, the last of the 21, is left
    // for the terminator.
    const std::string full(20, 'x');
    Entry* e = store->NewEntry(0, "k", "r");
    EXPECT_EQ(e->key[20], '\0');
    EXPECT_EQ(e->ruby[20], '\0');
    EXPECT_TRUE(store->Add(e, true, false));
    // The order mixes lengths on purpose: a full text, then a short one over it, then one of 22
    // bytes that has to be cut, then an empty one.
    for (const std::string& text : {full, std::string("a"), full + "yy", std::string()}) {
        store->Rewrite(e, 0, text.c_str(), text.c_str());
        EXPECT_EQ(e->key[20], '\0') << text;
        EXPECT_EQ(e->ruby[20], '\0') << text;
        // The new entry takes the key that e has just been given, so Add finds it stored and goes
        // through the replacing path, which writes e's ruby buffer by another route than Rewrite.
        Entry* replace = store->NewEntry(0, e->key, text.c_str());
        store->Add(replace, true, false);
        EXPECT_EQ(e->ruby[20], '\0') << text;
    }
    // Bytes past a short string's terminator were never left uninitialised.
    Entry* fresh = store->NewEntry(0, "a", "");
    for (size_t i = 0; i <= 20; ++i) EXPECT_EQ(fresh->ruby[i], '\0') << i;
    store->Discard(fresh);
}

TEST(EntryStore, ClearStartsANewGeneration) {
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    AddNew(*store, "a");
    uint64_t before = store->generation;
    store->Find("a", true);
    store->Renumber();
    // Moving and renumbering leave the entries in place, so they do not count as a new generation.
    // A changed number tells a holder of entry pointers that the store has been cleared in
    // between.
    EXPECT_EQ(store->generation, before);
    store->Clear();
    EXPECT_EQ(store->generation, before + 1);
}

TEST(EntryStore, DuplicateKeysFromFileFindTheEarlierAndRemoveTheVeryEntry) {
    SjisTempDir dir;
    std::string path = dir.Path("dup.tsv");
    // After the header, each row is the flags, the key and the ruby, parted by tabs and ended by
    // CR LF. The key "key" stands in the first and third rows.
    WriteFileBytes(path, std::string(DataFileHeader) + "0\tkey\tfirst\r\n0\tother\tx\r\n0\tkey\tsecond\r\n");
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    ASSERT_TRUE(store->Load(path.c_str()));
    // Load keeps rows with equal keys as separate entries, unlike Add, which merges into the
    // stored one. The list follows the order of the file, so the first row is the head.
    ASSERT_EQ(store->Count(), 3u);
    Entry* first = store->Find("key", false);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->ruby, "first");
    Entry* later = store->Tail();
    EXPECT_STREQ(later->ruby, "second");

    // Both entries have the same key, so a removal by key would take the first one. Only a
    // comparison of the entry itself gives the rows expected below.
    store->Remove(later);
    EXPECT_EQ(StoreRows(*store), (std::vector<std::string>{"key=first", "other=x"}));
    EXPECT_EQ(store->Find("key", false), first);

    // With the earlier one gone, the later one is found.
    store->Clear();
    // The removal changed only the list and was never saved, so the file still gives all three
    // rows.
    ASSERT_TRUE(store->Load(path.c_str()));
    store->Remove(store->Find("key", false));
    EXPECT_STREQ(store->Find("key", false)->ruby, "second");
}

TEST(EntryStore, TitleNamesTheFileAfterItsFolder) {
    struct Case {
        std::string path;
        std::string title;
    };
    std::vector<Case> cases = {
        {"", UntitledTitle},
        {"C:\\Yomix\\YomixData.tsv", "YomixData.tsv - Yomix"},
        {"YomixData.tsv", "YomixData.tsv - Yomix"},
        // 表 ends in byte 0x5C; the folder is データ.
        {"C:\\\x83\x66\x81\x5b\x83\x5e\\\x95\x5c.tsv", "\x95\x5c.tsv - Yomix"},
        {"\x95\x5c\x95\x5c.tsv", "\x95\x5c\x95\x5c.tsv - Yomix"},
    };
#ifndef _WIN32
    cases.push_back({"/home/user/\x83\x66\x81\x5b\x83\x5e/\x95\x5c.tsv", "\x95\x5c.tsv - Yomix"});
#endif
    // Each path ends in a file name, and only the part after its last real separator goes into the
    // title. In 表.tsv the 0x5C is the second byte of a character; cutting there would give ".tsv -
    // Yomix". So the search has to step over double-byte characters as a whole.
    for (const Case& c : cases) {
        StoreRecorder r;
        StorePtr store = MakeStore(r);
        store->SetFileName(c.path.c_str());
        EXPECT_STREQ(store->FileName(), c.path.c_str());
        ASSERT_EQ(r.titles.size(), 1u);
        EXPECT_EQ(r.titles[0], c.title) << c.path;
        // Naming the file refreshes the title once but is not a change to the entries, so there is
        // nothing to save.
        EXPECT_FALSE(store->dirty);
    }
}

TEST(EntryStore, OverLongFileNameLeavesTheStoreUntitled) {
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    std::string path(300, 'p');
    store->SetFileName(path.c_str());
    // A path that is too long is dropped as a whole instead of being cut, since a cut path would
    // name some other file.
    EXPECT_STREQ(store->FileName(), "");
    EXPECT_EQ(r.LastTitle(), UntitledTitle);
}

TEST(EntryStore, ClearKeepsTheOldTitleUntilTheNextSave) {
    SjisTempDir dir;
    std::string path = dir.Path("data.tsv");
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    store->SetFileName(path.c_str());
    AddNew(*store, "a");
    AddNew(*store, "b");
    Forget(r);
    EXPECT_TRUE(store->Clear());
    EXPECT_EQ(store->Count(), 0u);
    EXPECT_EQ(store->Head(), nullptr);
    EXPECT_FALSE(store->dirty);
    EXPECT_STREQ(store->FileName(), "");
    ASSERT_EQ(r.titles.size(), 1u);
    // FileName() is already empty here while the title still shows the old name. Clear does
    // refresh the title, but with the name from before.
    EXPECT_EQ(r.titles[0], "data.tsv - Yomix");

    // The save succeeds without a file name because nothing is dirty, and its title refresh is the
    // one that finally shows the store as untitled.
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(r.LastTitle(), UntitledTitle);
    EXPECT_TRUE(dir.Entries().empty()) << "a clean store writes nothing";
    EXPECT_TRUE(r.questions.empty());
}

TEST(EntryStore, JapaneseFolderAndFileNameForTitleAndFiles) {
    SjisTempDir dir;
    std::string folder = dir.Path("\x83\x66\x81\x5b\x83\x5e");  // データ
    dir.MakeFolder(folder);
    std::string path = folder + PathSep + "\x95\x5c.tsv";       // 表.tsv
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    // The folder exists but the file does not yet. Load counts that as success and takes the name,
    // so that a later Save can create the file.
    ASSERT_TRUE(store->Load(path.c_str()));
    EXPECT_EQ(r.LastTitle(), "\x95\x5c.tsv - Yomix");
    AddNew(*store, "\x95\x5c", "\x82\xd0\x82\xe6\x82\xa4");  // 表 ひょう
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(r.LastTitle(), "\x95\x5c.tsv - Yomix");
    EXPECT_TRUE(FsExists(path));
    // The temporary file was made in データ, not beside it, and is gone; the
    // lock's side file stays beside the data file.
    std::vector<std::string> inFolder = dir.Entries(folder);
    // Sorted so that the comparison does not depend on the order in which the folder is listed.
    std::sort(inFolder.begin(), inFolder.end());
    EXPECT_EQ(inFolder, (std::vector<std::string>{"\x95\x5c.tsv", "\x95\x5c.tsv.lock"}));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"\x83\x66\x81\x5b\x83\x5e"}));
}

TEST(EntryStore, TitleWaitsForTheOutermostUnlock) {
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    store->Lock();
    // The lock may be taken again by the thread that holds it, and the store's own methods take it
    // once more inside. Only the Unlock that matches the first Lock really frees it.
    store->Lock();
    AddNew(*store, "a");
    // The entry a is already the head, so this asks for no refresh of its own.
    store->Find("a", true);
    store->SetFileName("x.tsv");
    store->Unlock();
    EXPECT_TRUE(r.titles.empty()) << "the lock is still held";
    store->Unlock();
    ASSERT_EQ(r.titles.size(), 1u) << "the pending refreshes come as one";
    // The title shows x.tsv, although the first refresh was asked for before that name was set:
    // the callback gets the state at the time of release.
    EXPECT_EQ(r.titles[0], "x.tsv - Yomix");
    EXPECT_EQ(r.callsUnderLock, 0);
}

// The program's title callback sets a window text, which on a ruby-dialog
// thread waits for the main thread; the main thread may be waiting for the
// store's lock. So no callback may run while the lock is held.
TEST(EntryStore, NoCallbackRunsUnderTheLock) {
    SjisTempDir dir;
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    std::string path = dir.Path("lock.tsv");
    ASSERT_TRUE(store->Load(path.c_str()));
    Entry* a = AddNew(*store, "a");
    AddNew(*store, "b");
    // The key is stored already, so this covers the replacing path; it also moves a to the front,
    // which leaves Find below something to move.
    Entry* same = store->NewEntry(0, "a", "again");
    store->Add(same, true, true);
    store->Find("b", true);
    // The pointer from the first add is still good, because the second add of the key kept the
    // stored entry.
    store->Remove(a);
    store->Renumber();
    store->Tail();
    ASSERT_TRUE(store->Save());
    store->Clear();
    ASSERT_TRUE(store->Load(path.c_str()));
    store->SetFileName((dir.Path("missing\x83\x66") + PathSep + "x.tsv").c_str());
    AddNew(*store, "c");
    // The folder does not exist: no temporary file, no question, no save.
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->Load((dir.Path("none") + PathSep + "x.tsv").c_str()));  // a message
    // A lower bound only: it makes sure that callbacks did run, since the zero calls under the
    // lock would otherwise prove nothing.
    EXPECT_GE(r.titles.size(), 8u);
    // The one message comes from the failed Load; the failed Save reports through its return value
    // alone.
    EXPECT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.callsUnderLock, 0);
}

TEST(EntryStore, CallbacksSeeTheLockFreeFromAnotherThreadsCall) {
    // A dialog thread adding while the main thread holds the lock for a list
    // refill: the dialog thread's title arrives only once the lock is free.
    StoreRecorder r;
    StorePtr store = MakeStore(r);
    store->Lock();
    // Atomic because this thread reads it while the other may be writing it.
    std::atomic<bool> added{false};
    std::thread dialog([&] {
        AddNew(*store, "from dialog");
        added = true;
    });
    // Gives the other thread time to reach the store. Should it start later than that, the check
    // below still holds, so a slow machine cannot make the test fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(added) << "Add waits for the lock";
    store->Unlock();
    dialog.join();
    EXPECT_TRUE(added);
    // Read only after the join, so the record is no longer being written by the other thread.
    EXPECT_EQ(r.titles.size(), 1u);
    EXPECT_EQ(r.callsUnderLock, 0);
}

TEST(EntryStore, ConcurrentAddAndFindKeepTheListWhole) {
    StoreRecorder r;
    r.checkLock = false;  // thousands of titles; the lock rule is tested above
    StorePtr store = MakeStore(r, 30000, 50);
    constexpr int Threads = 4, PerThread = 400;
    std::vector<std::thread> threads;
    std::atomic<int> foundOwn{0};
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i) {
                std::string key = "t" + std::to_string(t) + "_" + std::to_string(i);
                Entry* e = store->NewEntry(0, key.c_str(), "r");
                store->Add(e, true, i % 2 == 0);
                // Nothing is removed in this test, so a key just added must be found each time,
                // whatever the other threads move meanwhile. The total is therefore exactly 4
                // times 400.
                if (store->Find(key.c_str(), i % 3 == 0)) ++foundOwn;
                // Also look up and touch what the others added.
                std::string other = "t" + std::to_string((t + 1) % Threads) + "_" + std::to_string(i / 2);
                // The neighbour may not have added this key yet, so a miss is allowed and the
                // result is not used. Searching at i / 2 makes a hit likely, and a hit moves the
                // entry while its owner is working.
                store->Find(other.c_str(), true);
                if (i % 50 == 0) {
                    store->Renumber();
                    store->Tail();
                }
                // Every thread adds one shared key again and again.
                Entry* shared = store->NewEntry(t, "shared", "s");
                // Whichever thread comes first links its entry; for the others Add hands back that
                // one. This gives the single extra entry in the count: 4 times 400 plus 1 is 1601.
                store->Add(shared, true, i % 2 == 1);
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(foundOwn, Threads * PerThread);
    EXPECT_EQ(store->Count(), uint32_t{Threads * PerThread + 1});
    std::set<std::string> keys;
    uint32_t walked = 0;
    // The threads have ended, so the list can be walked without the lock. Comparing the steps with
    // Count() shows lost links, and comparing them with the set shows a key linked twice.
    for (Entry* e = store->Head(); e; e = e->next, ++walked) keys.insert(e->key);
    EXPECT_EQ(walked, store->Count());
    EXPECT_EQ(keys.size(), walked) << "no key twice";
    EXPECT_TRUE(keys.count("shared"));
    EXPECT_EQ(r.LastTitle(), UntitledTitle);
}

TEST(EntryStore, CapacityIsClampedToWhatTheDataFileCanHold) {
    StoreRecorder r;
    // A capacity of 0 is raised instead of refused.
    StorePtr small = MakeStore(r, 10, 0);
    EXPECT_GE(small->maxStringLen, 3u);
    Entry* e = small->NewEntry(0, "abcdef", "");
    // The key has six bytes and must fill the capacity exactly, so together with the check above
    // the raised capacity lies between 3 and 6.
    EXPECT_EQ(std::strlen(e->key), small->maxStringLen);
    small->Discard(e);
    StorePtr large = MakeStore(r, 10, 1000);
    EXPECT_EQ(large->maxStringLen, 200u);
}

}  // namespace
