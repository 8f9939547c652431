// The entry list's one step back: a delete's entries come back at their
// places in usage order, a change's entry gets its key, ruby and flags back,
// and a step noted in another dictionary, or taken already, does nothing.
#include "entrylist/list_undo.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "dict/entry_store.h"
#include "store_recorder.h"

namespace {

// Lists the entries from the head, the most recently used, as "flags key=ruby", so that one
// comparison covers order and content together.
std::vector<std::string> Rows(EntryStore& store) {
    std::vector<std::string> rows;
    for (const Entry* e = store.Head(); e; e = e->next)
        rows.push_back(std::to_string(e->flags) + " " + e->key + "=" + e->ruby);
    return rows;
}

// Entries k0 (most recently used) to k<n-1>, flags i % 4.
StorePtr StoreOf(StoreRecorder& r, int n) {
    StorePtr store = MakeStore(r);
    // Each added entry goes to the front, so counting down leaves k0 at the head.
    for (int i = n - 1; i >= 0; --i) {
        std::string key = "k" + std::to_string(i);
        Entry* e = store->NewEntry(i % 4, key.c_str(), ("r" + std::to_string(i)).c_str());
        EXPECT_TRUE(store->Add(e, true, false));
    }
    return store;
}

void Delete(ListUndo& undo, EntryStore& store, const std::vector<std::string>& keys) {
    std::unordered_set<const Entry*> doomed;
    for (const std::string& k : keys) doomed.insert(store.Find(k.c_str(), false));
    // The step has to be noted while the entries are still in the list, because their places
    // cannot be worked out once they are removed.
    NoteDelete(undo, store, doomed);
    store.RemoveEntries(doomed);
}

TEST(ListUndo, DeletedEntriesComeBackAtTheirPlacesWithTheirFlags) {
    StoreRecorder r;
    StorePtr store = StoreOf(r, 8);
    // Counted from the least recently used end, k7 stands at place 0, k4 at 3, k3 at 4 and k0 at
    // 7. The delete below thus takes both ends and a neighbouring pair.
    const std::vector<std::string> before = Rows(*store);
    ListUndo undo;
    EXPECT_FALSE(CanUndo(undo, *store));
    // The first, the last and scattered ones between.
    Delete(undo, *store, {"k0", "k3", "k4", "k7"});
    ASSERT_TRUE(CanUndo(undo, *store));
    EXPECT_EQ(undo.kind, ListUndo::Kind::Delete);
    EXPECT_EQ(store->Count(), 4u);
    std::vector<Entry*> restored;
    EXPECT_EQ(TakeUndo(undo, *store, restored), UndoResult::Done);
    EXPECT_EQ(Rows(*store), before);
    ASSERT_EQ(restored.size(), 4u);
    // Restored entries are reported in usage order too, most recent first.
    EXPECT_STREQ(restored.front()->key, "k0");
    // One step only.
    EXPECT_FALSE(CanUndo(undo, *store));
    restored.clear();
    EXPECT_EQ(TakeUndo(undo, *store, restored), UndoResult::Nothing);
    EXPECT_TRUE(restored.empty());
}

// Places count from the least recently used end: what came in at the front
// meanwhile moves nothing.
TEST(ListUndo, ADeletedKeyThatCameBackMeanwhileKeepsTheNewerEntry) {
    StoreRecorder r;
    StorePtr store = StoreOf(r, 4);
    ListUndo undo;
    Delete(undo, *store, {"k1", "k2"});
    Entry* again = store->NewEntry(0, "k2", "new");  // a conversion added it again
    store->Add(again, true, true);
    std::vector<Entry*> restored;
    EXPECT_EQ(TakeUndo(undo, *store, restored), UndoResult::Done);
    // The list was k2, k0, k3 before the undo. The old k2 stays out because its key is taken, so
    // k1 comes back directly above k3 and below k0, although it once had two entries beneath it.
    // Undoing just part of a delete still counts as Done.
    EXPECT_EQ(Rows(*store), (std::vector<std::string>{"0 k2=new", "0 k0=r0", "1 k1=r1", "3 k3=r3"}));
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_STREQ(restored[0]->key, "k1");
}

TEST(ListUndo, AChangeGetsItsKeyRubyAndFlagsBack) {
    StoreRecorder r;
    StorePtr store = StoreOf(r, 3);
    Entry* e = store->Find("k1", false);
    ListUndo undo;
    // Called before Rewrite, while the entry still holds the old key, ruby and flags; the new key
    // is passed along.
    NoteChange(undo, *store, *e, "renamed");
    store->Rewrite(e, FlagDirect | FlagEveryTime, "renamed", "other");
    ASSERT_TRUE(CanUndo(undo, *store));
    std::vector<Entry*> restored;
    EXPECT_EQ(TakeUndo(undo, *store, restored), UndoResult::Done);
    EXPECT_EQ(Rows(*store), (std::vector<std::string>{"0 k0=r0", "1 k1=r1", "2 k2=r2"}));
    // The change is undone in the same Entry object, so pointers to it stay usable, and its place
    // in the list is unchanged.
    EXPECT_EQ(restored, std::vector<Entry*>{e});
    EXPECT_FALSE(CanUndo(undo, *store));
}

TEST(ListUndo, AChangeThatCannotGoBackSaysWhyAndChangesNothing) {
    struct Case {
        const char* name;
        // What happens between the change and the undo. The lambdas capture nothing, so they
        // convert to plain function pointers.
        void (*meanwhile)(EntryStore&);
        UndoResult result;
    } const cases[] = {
        {"the entry was deleted", [](EntryStore& s) { s.Remove(s.Find("renamed", false)); }, UndoResult::EntryGone},
        {"its old key came back",
         [](EntryStore& s) {
             // The rename has freed "k1", so another entry can take it.
             Entry* e = s.NewEntry(0, "k1", "again");
             s.Add(e, true, false);
         },
         UndoResult::KeyTaken},
    };
    for (const Case& c : cases) {
        StoreRecorder r;
        StorePtr store = StoreOf(r, 3);
        Entry* e = store->Find("k1", false);
        ListUndo undo;
        NoteChange(undo, *store, *e, "renamed");
        store->Rewrite(e, 0, "renamed", "x");
        c.meanwhile(*store);
        // Taken after the interference, so the comparison below shows that the failed undo itself
        // changes nothing.
        const std::vector<std::string> now = Rows(*store);
        std::vector<Entry*> restored;
        EXPECT_EQ(TakeUndo(undo, *store, restored), c.result) << c.name;
        EXPECT_EQ(Rows(*store), now) << c.name;
        EXPECT_TRUE(restored.empty()) << c.name;
        // No step is on offer after a failed attempt, so it cannot be tried again.
        EXPECT_FALSE(CanUndo(undo, *store)) << c.name;
    }
}

TEST(ListUndo, AStepNotedInAnotherDictionaryDoesNothing) {
    StoreRecorder r;
    StorePtr store = StoreOf(r, 3);
    ListUndo undo;
    Delete(undo, *store, {"k1"});
    // The store object stays the same one, so its address cannot tell the two dictionaries apart;
    // the step must still be recognised as belonging to the earlier contents.
    store->Clear();  // another data file is opened
    Entry* e = store->NewEntry(0, "x", "y");
    store->Add(e, true, false);
    EXPECT_FALSE(CanUndo(undo, *store));
    std::vector<Entry*> restored;
    EXPECT_EQ(TakeUndo(undo, *store, restored), UndoResult::Nothing);
    EXPECT_EQ(Rows(*store), (std::vector<std::string>{"0 x=y"}));
}

}  // namespace
