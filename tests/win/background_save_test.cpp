// The background saver on a real store and data file: a change reaches the
// file without anyone asking, changes close together are one save, and a
// save that cannot be done is tried again until it can.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "../core/temp_folder.h"
#include "app/background_save_win32.h"
#include "base/filesys.h"
#include "dict/data_file.h"
#include "dict/entry_store.h"

namespace {

// Waits up to ten seconds for the condition, looking every 20 ms.
template <typename Condition>
bool WaitFor(Condition condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        Sleep(20);
    }
    return condition();
}

class BackgroundSave : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        WriteBytes(path, std::string(DataFileHeader) + "0\ta\tr1\r\n0\tb\tr2\r\n");
        StoreCallbacks callbacks;
        callbacks.changed = [](void*) { NoteStoreChanged(); };
        store = CreateEntryStore(100, 50, callbacks);
        ASSERT_TRUE(store->Load(path.c_str()));
        StartBackgroundSaver(store, SaverTiming{300, 5000, 500});
    }
    void TearDown() override {
        StopBackgroundSaver();
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DestroyEntryStore(store);
    }
    // Read as every program that reads the file does, under its lock: on a
    // system whose replace is not one step, a reader without it may find the
    // file missing for a moment.
    std::string FileRows() {
        SysFileGuard lock(LockSideFile(DataLockPath(path), 5000, nullptr));
        std::string bytes = ReadBytes(path);
        return bytes.size() < DataFileHeaderSize ? "(" + std::to_string(bytes.size()) + " bytes)" : bytes.substr(DataFileHeaderSize);
    }

    TempFolder folder;
    std::string path = folder.File("data.tsv");
    EntryStore* store = nullptr;
};

TEST_F(BackgroundSave, AUsedEntryIsAtTheFrontOfTheFileSoonAfter) {
    SaverCounts before = BackgroundSaverCounts();
    store->Find("b", true);
    ASSERT_TRUE(WaitFor([&] { return FileRows() == "0\tb\tr2\r\n0\ta\tr1\r\n"; })) << FileRows();
    EXPECT_FALSE(store->dirty);
    EXPECT_EQ(BackgroundSaverCounts().saved, before.saved + 1);
}

TEST_F(BackgroundSave, ChangesCloseTogetherAreOneSave) {
    SaverCounts before = BackgroundSaverCounts();
    std::string expected;
    for (int i = 0; i < 20; ++i) {
        std::string key = "k" + std::to_string(i);
        Entry* e = store->NewEntry(0, key.c_str(), "r");
        store->Add(e, true, true);
        expected = "0\t" + key + "\tr\r\n" + expected;
    }
    expected += "0\ta\tr1\r\n0\tb\tr2\r\n";
    ASSERT_TRUE(WaitFor([&] { return FileRows() == expected; })) << FileRows();
    Sleep(600);  // past the quiet time once more: nothing else is saved
    EXPECT_EQ(BackgroundSaverCounts().saved, before.saved + 1);
}

TEST_F(BackgroundSave, ASaveThatCannotBeDoneIsTriedAgain) {
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    SaverCounts before = BackgroundSaverCounts();
    store->Find("b", true);
    ASSERT_TRUE(WaitFor([&] { return BackgroundSaverCounts().failed > before.failed; }));
    EXPECT_TRUE(store->dirty);
    EXPECT_FALSE(store->lastSaveFailure.empty());
    EXPECT_EQ(FileRows(), "0\ta\tr1\r\n0\tb\tr2\r\n") << "the read-only file is left as it is";
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(WaitFor([&] { return FileRows() == "0\tb\tr2\r\n0\ta\tr1\r\n"; })) << FileRows();
    EXPECT_FALSE(store->dirty);
}

}  // namespace
