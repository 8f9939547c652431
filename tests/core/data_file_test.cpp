// The data file on real files: header check, row rules, the block reader's
// edges, the writer, the temporary file and the failure question.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "dict/data_file.h"
#include "dict/data_file_lines.h"
#include "dict/entry_store.h"
#include "sjis_files.h"
#include "store_recorder.h"

namespace {

const std::string Header(DataFileHeader);

// "\"%s\"を開けません。", "\"%s\"はYomixのデータファイルではありません。"
std::string CannotOpen(const std::string& path) {
    return "\"" + path + "\"\x82\xf0\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1\x81\x42";
}
std::string NotDataFile(const std::string& path) {
    return "\"" + path + "\"\x82\xcdYomix\x82\xcc\x83\x66\x81\x5b\x83\x5e\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc5\x82\xcd"
                         "\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42";
}
// "\"%s\"へのデータ書き込みに失敗しました。" and "別名を付けて保存しますか？"
std::string WriteFailedSentence(const std::string& path) {
    return "\"" + path + "\"\x82\xd6\x82\xcc\x83\x66\x81\x5b\x83\x5e\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94"
                         "\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42";
}
const std::string SaveAs = "\x95\xca\x96\xbc\x82\xf0\x95\x74\x82\xaf\x82\xc4\x95\xdb\x91\xb6\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";
// The question without a reason (an untitled store).
std::string WriteFailed(const std::string& path) { return WriteFailedSentence(path) + "\r\n" + SaveAs; }

// A message of the program followed by a line with the system's reason
// (and, for the failure question, the question last).
void ExpectWithReason(const std::string& text, const std::string& first, const std::string& last = "") {
    std::string tail = last.empty() ? "" : "\r\n" + last;
    ASSERT_GT(text.size(), first.size() + 2 + tail.size()) << text;
    EXPECT_EQ(text.substr(0, first.size() + 2), first + "\r\n");
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    std::string reason = text.substr(first.size() + 2, text.size() - first.size() - 2 - tail.size());
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
}
void ExpectWriteFailed(const std::string& question, const std::string& path) {
    ExpectWithReason(question, WriteFailedSentence(path), SaveAs);
}

// "flags:key=ruby" for every entry from the head.
std::vector<std::string> FlagRows(EntryStore& store) {
    std::vector<std::string> rows;
    for (Entry* e = store.Head(); e; e = e->next) rows.push_back(std::to_string(e->flags) + ":" + e->key + "=" + e->ruby);
    return rows;
}

Entry* AddNew(EntryStore& store, const std::string& key, const std::string& ruby, int32_t flags = 0) {
    Entry* e = store.NewEntry(flags, key.c_str(), ruby.c_str());
    store.Add(e, true, false);
    return e;
}

// Files in the folder other than the ones named and their locks' side
// files: leftover temporary files.
std::vector<std::string> Leftovers(const SjisTempDir& dir, const std::vector<std::string>& expected) {
    std::vector<std::string> extra;
    for (const std::string& name : dir.Entries()) {
        bool named = std::find(expected.begin(), expected.end(), name) != expected.end();
        bool lock = name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0 &&
                    std::find(expected.begin(), expected.end(), name.substr(0, name.size() - 5)) != expected.end();
        if (!named && !lock) extra.push_back(name);
    }
    return extra;
}

// Why a folder in the data file's place cannot be opened: the host system's
// own words, the program's on Windows (whose system says "access denied").
std::string FolderReason() {
#ifdef _WIN32
    return SysErrorText(SysErrorIsFolder);
#else
    return SysErrorText(EISDIR);
#endif
}

class DataFile : public testing::Test {
protected:
    StorePtr Store(uint32_t maxEntries = 10000, uint32_t maxStringLen = 50) {
        return MakeStore(rec, maxEntries, maxStringLen);
    }
    // Loads bytes written to a file named data.tsv.
    StorePtr LoadBytes(const std::string& bytes, uint32_t maxEntries = 10000, uint32_t maxStringLen = 50) {
        WriteFileBytes(path, bytes);
        StorePtr store = Store(maxEntries, maxStringLen);
        EXPECT_TRUE(store->Load(path.c_str()));
        EXPECT_TRUE(rec.messages.empty());
        return store;
    }

    SjisTempDir dir;
    std::string path = dir.Path("data.tsv");
    StoreRecorder rec;
};

TEST_F(DataFile, HeaderIsThirtyBytes) {
    EXPECT_EQ(Header.size(), 30u);
    EXPECT_EQ(Header, "\x83\x74\x83\x89\x83\x4f\x09\x83\x4c\x81\x5b\x95\xb6\x8e\x9a\x97\xf1\x09\x83\x8b\x83\x72\x95\xb6\x8e"
                      "\x9a\x97\xf1\x0d\x0a");
}

TEST_F(DataFile, HeaderOnlyLoadsEmptyAndClean) {
    StorePtr store = LoadBytes(Header);
    EXPECT_EQ(store->Count(), 0u);
    EXPECT_FALSE(store->dirty);
    EXPECT_EQ(std::string(store->FileName()), path);
    EXPECT_EQ(rec.LastTitle(), "data.tsv - Yomix");
}

TEST_F(DataFile, EmptyDirtyStoreWritesTheHeaderAlone) {
    StorePtr store = LoadBytes(Header + "0\ta\tb\r\n");
    store->Remove(store->Head());
    ASSERT_TRUE(store->dirty);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ReadFileBytes(path), Header);
    EXPECT_FALSE(store->dirty);
    EXPECT_TRUE(Leftovers(dir, {"data.tsv"}).empty());
}

TEST_F(DataFile, MissingFileGivesEmptyStoreAndFirstSaveCreatesIt) {
    StorePtr store = Store();
    ASSERT_TRUE(store->Load(path.c_str()));
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(std::string(store->FileName()), path);
    EXPECT_EQ(rec.LastTitle(), "data.tsv - Yomix");
    EXPECT_FALSE(store->dirty);
    EXPECT_FALSE(FsExists(path));
    EXPECT_TRUE(store->Save()) << "clean: nothing written";
    EXPECT_FALSE(FsExists(path));

    AddNew(*store, "\x8a\xbf\x8e\x9a", "\x82\xa9\x82\xf1\x82\xb6", FlagDirect);  // 漢字 かんじ
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ReadFileBytes(path), Header + "2\t\x8a\xbf\x8e\x9a\t\x82\xa9\x82\xf1\x82\xb6\r\n");
    EXPECT_TRUE(rec.questions.empty());
}

TEST_F(DataFile, UnopenableFileIsAnErrorAndKeepsTheName) {
    StorePtr store = Store();
    store->SetFileName("before.tsv");
    std::string inMissingFolder = dir.Path("no such folder") + PathSep + "data.tsv";
    EXPECT_FALSE(store->Load(inMissingFolder.c_str()));
    ASSERT_EQ(rec.messages.size(), 1u);
    ExpectWithReason(rec.messages[0], CannotOpen(inMissingFolder));
    EXPECT_STREQ(store->FileName(), "before.tsv");

    std::string folder = dir.Path("folder.tsv");
    dir.MakeFolder(folder);
    EXPECT_FALSE(store->Load(folder.c_str()));
    ASSERT_EQ(rec.messages.size(), 2u);
    ExpectWithReason(rec.messages[1], CannotOpen(folder));
    EXPECT_NE(rec.messages[1].find(FolderReason()), std::string::npos) << "a folder is no file, not \"access denied\"";
    EXPECT_STREQ(store->FileName(), "before.tsv");
}

TEST_F(DataFile, WrongHeaderIsRefused) {
    const std::string cases[] = {
        "",
        Header.substr(0, 28),
        "\xEF\xBB\xBF" + Header + "0\ta\tb\r\n",
        Header.substr(0, 28) + "\t\r\n" + "0\ta\tb\r\n",
        "flags\tkey\truby\r\n0\ta\tb\r\n",
        " " + Header,
    };
    for (const std::string& bytes : cases) {
        StoreRecorder r;
        WriteFileBytes(path, bytes);
        StorePtr store = MakeStore(r);
        EXPECT_FALSE(store->Load(path.c_str())) << testing::PrintToString(bytes);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages[0], NotDataFile(path));
        EXPECT_STREQ(store->FileName(), "");
        EXPECT_EQ(store->Count(), 0u);
        EXPECT_TRUE(r.titles.empty());
    }
}

// What the loader makes of each line and what a save then writes: every
// line end reads as one, and a row the store cannot hold is written back as
// it was, after the entries.
struct RowCase {
    const char* name;
    std::string header, body;
    std::vector<std::string> rows;
    std::string saved;  // the file after a save, without its header
};

TEST_F(DataFile, LineEndsAndSkippedRows) {
    const std::string k50(50, 'k'), k51(51, 'k'), k58(58, 'k'), r500(500, 'r');
    const std::string lf = Header.substr(0, 28) + "\n", cr = Header.substr(0, 28) + "\r";
    // Rows that are written longer than they were read, then a line longer
    // than two blocks: the copy of that line meets a writer's buffer that is
    // far from empty.
    std::string block, blockSaved;
    std::vector<std::string> blockEntries;
    for (int i = 0; i < 150; ++i) {
        std::string rest = "\tk" + std::to_string(i) + "\t" + std::string(40, 'r');
        block += "-1" + rest + "\n";
        blockSaved += "65535" + rest + "\r\n";
        blockEntries.push_back("65535:k" + std::to_string(i) + "=" + std::string(40, 'r'));
    }
    const std::string x20000(20000, 'x');
    const RowCase cases[] = {
        {"two rows, the last without CR LF", Header, "0\t\x8a\xbf\x8e\x9a\t\x82\xa9\x82\xf1\x82\xb6\r\n1\tb\tc",
         {"0:\x8a\xbf\x8e\x9a=\x82\xa9\x82\xf1\x82\xb6", "1:b=c"}, "0\t\x8a\xbf\x8e\x9a\t\x82\xa9\x82\xf1\x82\xb6\r\n1\tb\tc\r\n"},
        {"LF only", lf, "0\ta\tb\n1\tc\td\n", {"0:a=b", "1:c=d"}, "0\ta\tb\r\n1\tc\td\r\n"},
        {"CR only", cr, "0\ta\tb\r1\tc\td", {"0:a=b", "1:c=d"}, "0\ta\tb\r\n1\tc\td\r\n"},
        {"mixed line ends", Header, "0\ta\tb\r\n1\tc\td\n2\te\tf\r3\tg\th", {"0:a=b", "1:c=d", "2:e=f", "3:g=h"},
         "0\ta\tb\r\n1\tc\td\r\n2\te\tf\r\n3\tg\th\r\n"},
        {"a bare LF or CR inside a row ends it", Header, "0\tk\tr\nx\r\n0\tk2\tr\ry\tz\r\n", {"0:k=r", "0:k2=r"},
         "0\tk\tr\r\n0\tk2\tr\r\nx\r\ny\tz\r\n"},
        {"CR at the very end", Header, "0\tk\tr\r", {"0:k=r"}, "0\tk\tr\r\n"},
        {"empty key and empty flags", Header, "\t\t\r\n3\t\truby\r\n", {"0:=", "3:=ruby"}, "0\t\t\r\n3\t\truby\r\n"},
        {"single tab kept unread", Header, "1\tkey\r\n2\tk\tr\r\n", {"2:k=r"}, "2\tk\tr\r\n1\tkey\r\n"},
        {"no tab kept, empty lines dropped", Header, "\r\n\r\nplain\r\n0\tk\tr\r\n\r\n\n", {"0:k=r"},
         "0\tk\tr\r\nplain\r\n"},
        {"ruby keeps further tabs", Header, "2\tk\tr\tx\t\r\n", {"2:k=r\tx\t"}, "2\tk\tr\tx\t\r\n"},
        {"flags as numbers", Header, "-1\tk\tr\r\nabc\tk2\tr\r\n65537\tk3\tr\r\n  +7z\tk4\tr\r\n",
         {"65535:k=r", "0:k2=r", "1:k3=r", "7:k4=r"}, "65535\tk\tr\r\n0\tk2\tr\r\n1\tk3\tr\r\n7\tk4\tr\r\n"},
        {"blank flags field", Header, " \t-2\tk2\tr\r\n", {"0:-2=k2\tr"}, "0\t-2\tk2\tr\r\n"},
        {"huge numbers saturate", Header, "99999999999\tk\tr\r\n-99999999999\tk2\tr\r\n", {"65535:k=r", "0:k2=r"},
         "65535\tk\tr\r\n0\tk2\tr\r\n"},
        {"longest key and ruby", Header, "0\t" + k50 + "\t" + k50 + "\r\n", {"0:" + k50 + "=" + k50},
         "0\t" + k50 + "\t" + k50 + "\r\n"},
        {"over-long key or ruby kept unread", Header, "0\t" + k58 + "\tr\r\n0\tk\t" + k51 + "\r\n0\tok\tr\r\n",
         {"0:ok=r"}, "0\tok\tr\r\n0\t" + k58 + "\tr\r\n0\tk\t" + k51 + "\r\n"},
        {"a row with a NUL kept unread", Header, std::string("0\tk\0x\tr\r\n0\tb\tc\r\n", 16), {"0:b=c"},
         std::string("0\tb\tc\r\n0\tk\0x\tr\r\n", 16)},
        {"an over-long line kept unread", Header, "0\tk\t" + r500 + "\n0\tb\tc", {"0:b=c"},
         "0\tb\tc\r\n0\tk\t" + r500 + "\r\n"},
        {"a line longer than two blocks after a block of rows", Header, block + x20000 + "\r\n", blockEntries,
         blockSaved + x20000 + "\r\n"},
        {"same key twice kept in order", Header, "0\tk\tfirst\r\n1\tk\tsecond\r\n", {"0:k=first", "1:k=second"},
         "0\tk\tfirst\r\n1\tk\tsecond\r\n"},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        StoreRecorder r;
        WriteFileBytes(path, c.header + c.body);
        StorePtr store = MakeStore(r);
        ASSERT_TRUE(store->Load(path.c_str()));
        EXPECT_EQ(FlagRows(*store), c.rows);
        EXPECT_EQ(store->Count(), c.rows.size());
        EXPECT_FALSE(store->dirty);
        store->dirty = true;
        ASSERT_TRUE(store->Save());
        EXPECT_EQ(ReadFileBytes(path), Header + c.saved);
        EXPECT_TRUE(r.questions.empty());
    }
}

TEST_F(DataFile, FlagsAreWrittenAsTheirLowSixteenBits) {
    StorePtr store = LoadBytes(Header + "-1\ta\tb\r\n");
    EXPECT_EQ(store->Head()->flags, 65535);
    EXPECT_TRUE(store->Head()->flags & FlagEveryTime);
    EXPECT_TRUE(store->Head()->flags & FlagDirect);
    AddNew(*store, "x", "y", 0x12345);  // only what the file can hold is written
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ReadFileBytes(path), Header + std::to_string(0x2345) + "\tx\ty\r\n65535\ta\tb\r\n");
}

TEST(DataFileFlags, ParsedLikeADecimalNumberCutToSixteenBits) {
    const std::pair<std::string, int32_t> cases[] = {
        {"", 0}, {"0", 0}, {"3", 3}, {"-1", 65535}, {"65535", 65535}, {"65536", 0}, {"65537", 1}, {"x1", 0},
        {"12abc", 12}, {"\v\f\r\n 5", 5}, {"+", 0}, {"-", 0}, {"--1", 0}, {"2147483647", 65535},
        {"2147483648", 65535}, {"-2147483648", 0}, {"-2147483649", 0}, {"-65535", 1},
    };
    for (const auto& [field, flags] : cases) EXPECT_EQ(ParseRowFlags(field), flags) << "\"" << field << "\"";
}

// "key" + i for i in [from, to), one row each, flags 0, ruby "r" + i.
std::string NumberedRows(int from, int to, const std::string& prefix = "key") {
    std::string rows;
    for (int i = from; i < to; ++i) rows += "0\t" + prefix + std::to_string(i) + "\tr" + std::to_string(i) + "\r\n";
    return rows;
}

// What the store does at its limit (MaxDataSave), by the rows of the file it
// loads and what is done before the save: good rows beyond the limit are kept
// in the file as they are, and an entry that leaves at the limit joins them
// while there are such rows; otherwise it is dropped, and the store says so.
struct LimitCase {
    const char* name;
    int fileRows;
    uint32_t maxEntries;
    void (*act)(EntryStore&);
    std::string saved;         // the rows of the file after the save
    uint64_t beyondNotice;     // the count the load told, 0 for none
    std::string evictedKey;    // the key the save or the eviction told of, "" for none
};

void Touch(EntryStore& store) { store.dirty = true; }
void UseKey3(EntryStore& store) { store.Find("key3", true); }
void AddOne(EntryStore& store) { AddNew(store, "new", "n"); }
// As the list does for a new row: the least recently used entry leaves.
void AddOneAndEvict(EntryStore& store) {
    AddNew(store, "new", "n");
    store.Remove(store.Tail());
}

TEST_F(DataFile, LimitCases) {
    const std::string newRow = "0\tnew\tn\r\n";
    const LimitCase cases[] = {
        {"under the limit: every row loads", 8, 10, Touch, NumberedRows(0, 8), 0, ""},
        {"beyond the limit: kept as they are", 15, 10, Touch, NumberedRows(0, 15), 5, ""},
        {"a use moves within the entries, the kept rows stay", 15, 10, UseKey3,
         "0\tkey3\tr3\r\n" + NumberedRows(0, 3) + NumberedRows(4, 15), 5, ""},
        {"a new entry at the limit: the one that leaves joins the kept rows", 15, 10, AddOne,
         newRow + NumberedRows(0, 15), 5, ""},
        {"the same when the list evicts", 15, 10, AddOneAndEvict, newRow + NumberedRows(0, 15), 5, ""},
        {"a full file without kept rows: the least recently used is dropped", 10, 10, AddOne,
         newRow + NumberedRows(0, 9), 0, "key9"},
        {"the same when the list evicts", 10, 10, AddOneAndEvict, newRow + NumberedRows(0, 9), 0, "key9"},
        {"30000 rows with the largest limit", 30000, 30000, Touch, NumberedRows(0, 30000), 0, ""},
        {"30005 rows, the largest limit: five kept", 30005, 30000, Touch, NumberedRows(0, 30005), 5, ""},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        StoreRecorder r;
        r.checkLock = false;  // a probe thread per title would only slow this down
        WriteFileBytes(path, Header + NumberedRows(0, c.fileRows));
        StorePtr store = MakeStore(r, c.maxEntries);
        ASSERT_TRUE(store->Load(path.c_str()));
        EXPECT_EQ(store->Count(), std::min<uint32_t>(c.fileRows, c.maxEntries));
        std::vector<StoreNotice> beyond = r.Notices(StoreNotice::RowsBeyondLimit);
        if (c.beyondNotice) {
            ASSERT_EQ(beyond.size(), 1u);
            EXPECT_EQ(beyond[0].count, c.beyondNotice);
            EXPECT_EQ(beyond[0].file, path);
        } else {
            EXPECT_TRUE(beyond.empty());
        }
        c.act(*store);
        ASSERT_TRUE(store->Save());
        EXPECT_EQ(ReadFileBytes(path), Header + c.saved);
        EXPECT_LE(store->Count(), c.maxEntries);
        std::vector<StoreNotice> evicted = r.Notices(StoreNotice::Evicted);
        if (c.evictedKey.empty()) {
            EXPECT_TRUE(evicted.empty());
        } else {
            ASSERT_EQ(evicted.size(), 1u);
            EXPECT_EQ(evicted[0].keys, std::vector<std::string>{c.evictedKey});
            EXPECT_EQ(evicted[0].count, 1u);
        }
        // Once more, as the next start would: the same rows, told again.
        StoreRecorder again;
        again.checkLock = false;
        StorePtr reloaded = MakeStore(again, c.maxEntries);
        ASSERT_TRUE(reloaded->Load(path.c_str()));
        reloaded->dirty = true;
        ASSERT_TRUE(reloaded->Save());
        EXPECT_EQ(ReadFileBytes(path), Header + c.saved);
        EXPECT_TRUE(Leftovers(dir, {"data.tsv"}).empty());
    }
}

TEST_F(DataFile, SkippedRowsDoNotCountTowardsTheLimit) {
    StorePtr store = LoadBytes(Header + "bad\r\n0\ta\tb\r\nbad\r\n0\tc\td\r\n0\te\tf\r\n", 2);
    EXPECT_EQ(FlagRows(*store), (std::vector<std::string>{"0:a=b", "0:c=d"}));
}

TEST_F(DataFile, SavedFileLoadsBackTheSame) {
    rec.checkLock = false;  // a probe thread per title would only slow this down
    StorePtr store = Store(30000, 200);
    store->SetFileName(path.c_str());
    std::vector<std::string> expected;
    std::string bytes = Header;
    for (int i = 0; i < 3000; ++i) {
        // Lengths vary so rows fall across the writer's block boundaries.
        std::string key = "\x95\x5c" + std::string(static_cast<size_t>(i % 37), 'k') + std::to_string(i);
        std::string ruby = i % 5 == 0 ? "" : std::string(static_cast<size_t>(i * 7 % 190), 'r') + "\t" + std::to_string(i);
        if (i == 7) key.clear();
        int32_t flags = i % 4 == 3 ? 65535 : i % 4;
        Entry* e = store->NewEntry(flags, key.c_str(), ruby.c_str());
        ASSERT_TRUE(store->Add(e, false, false));
        expected.insert(expected.begin(), std::to_string(flags) + ":" + key + "=" + ruby);
    }
    for (const std::string& row : expected) {
        size_t colon = row.find(':'), eq = row.find('=', colon);
        bytes += row.substr(0, colon) + "\t" + row.substr(colon + 1, eq - colon - 1) + "\t" + row.substr(eq + 1) + "\r\n";
    }
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ReadFileBytes(path), bytes);
    ASSERT_GT(bytes.size(), 4 * DataBlockSize);

    StoreRecorder r2;
    StorePtr again = MakeStore(r2, 30000, 200);
    ASSERT_TRUE(again->Load(path.c_str()));
    EXPECT_EQ(FlagRows(*again), expected);
    // And once more: the second save writes the same bytes.
    again->dirty = true;
    ASSERT_TRUE(again->Save());
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

// Rows of the writer's longest length (409 bytes) at every offset around the
// reader's block boundaries are each seen whole.
TEST_F(DataFile, RowsStraddlingBlockBoundariesAreReadWhole) {
    for (size_t shift = 0; shift < 12; ++shift) {
        SCOPED_TRACE(testing::Message() << "shift " << shift);
        std::string body = "0\t" + std::string(shift, 's') + "\tpad\r\n";
        std::vector<std::string> expected = {"0:" + std::string(shift, 's') + "=pad"};
        for (int i = 0; i < 70; ++i) {
            std::string key(200, static_cast<char>('A' + i % 26)), ruby(200, static_cast<char>('a' + i % 26));
            key.replace(0, 3, std::to_string(100 + i));
            body += "65535\t" + key + "\t" + ruby + "\r\n";
            expected.push_back("65535:" + key + "=" + ruby);
        }
        StoreRecorder r;
        WriteFileBytes(path, Header + body);
        StorePtr store = MakeStore(r, 30000, 200);
        ASSERT_TRUE(store->Load(path.c_str()));
        EXPECT_EQ(FlagRows(*store), expected);
    }
}

// Valid rows of exactly n bytes in all (n == 0 or n >= 6).
std::string PaddingRows(size_t n) {
    std::string rows;
    while (n > 0) {
        size_t len = n < 206 ? n : 206;
        if (n - len > 0 && n - len < 6) len = n - 6;
        rows += "0\tp\t" + std::string(len - 6, 'q') + "\r\n";
        n -= len;
    }
    return rows;
}

// A line of exactly 410 bytes with its CR LF is read, one of 411 is not,
// wherever they fall relative to the reader's blocks. A long flags field
// makes such lines without over-long strings.
TEST_F(DataFile, LineLengthLimitIsFourHundredTenBytes) {
    std::string fits = std::string(403, ' ') + "1\tk\tr\r\n";      // 410 bytes
    std::string tooLong = std::string(404, ' ') + "2\tk\tr\r\n";   // 411 bytes
    ASSERT_EQ(fits.size(), 410u);
    for (size_t start = 7600; start < 8300; start += 7) {
        SCOPED_TRACE(testing::Message() << "long lines from byte " << start);
        StoreRecorder r;
        WriteFileBytes(path, Header + PaddingRows(start - Header.size()) + fits + tooLong + fits + "3\tafter\tr\r\n");
        StorePtr store = MakeStore(r, 30000, 200);
        ASSERT_TRUE(store->Load(path.c_str()));
        std::vector<std::string> rows = FlagRows(*store);
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(rows.end() - 3, rows.end()), (std::vector<std::string>{"1:k=r", "1:k=r", "3:after=r"}));
    }
}

TEST_F(DataFile, OverLongLinesAndNulBytesLoseNoFollowingRows) {
    std::string nulRow = std::string("1\tk") + '\0' + "ey\tr\r\n";
    std::string nulRuby = std::string("1\tkey\tr") + '\0' + "\r\n";
    const std::pair<const char*, std::string> cases[] = {
        {"5000-byte line", std::string(5000, 'x') + "\r\n"},
        // Any piece of these would pass for a row: only the whole line may be skipped.
        {"600-byte row with a long flags field", std::string(590, ' ') + "1\tk\tr\r\n"},
        {"9000-byte row with a long flags field", std::string(9000, ' ') + "1\tk\tr\r\n"},
        {"30000-byte row of short rows", [] {
             std::string s;
             while (s.size() < 30000) s += std::string(400, ' ') + "1\tk\tr";
             return s + "\r\n";
         }()},
        {"over-long row with tabs", "0\t" + std::string(300, 'k') + "\t" + std::string(300, 'r') + "\r\n"},
        {"20000 bytes, several blocks", std::string(20000, '\t') + "\r\n"},
        {"CR at a block end", std::string(8192 - 30 - 9 - 1, 'y') + "\r\n"},
        {"CR without LF in a long line", std::string(600, 'z') + "\r" + std::string(600, 'z') + "\r\n"},
        {"NUL in the key", nulRow},
        {"NUL in the ruby", nulRuby},
        {"NUL bytes alone", std::string(50, '\0') + "\r\n"},
        {"NUL-filled long line", std::string(9000, '\0') + "\r\n"},
    };
    for (const auto& [name, bad] : cases) {
        SCOPED_TRACE(name);
        StoreRecorder r;
        WriteFileBytes(path, Header + "0\tbefore\tb\r\n" + bad + "1\tafter\ta\r\n" + bad + bad + "2\tlast\tl\r\n");
        StorePtr store = MakeStore(r, 30000, 200);
        ASSERT_TRUE(store->Load(path.c_str()));
        EXPECT_EQ(FlagRows(*store), (std::vector<std::string>{"0:before=b", "1:after=a", "2:last=l"}));
    }
}

TEST_F(DataFile, OverLongLastLineWithoutCrLfIsSkipped) {
    StorePtr store = LoadBytes(Header + "0\ta\tb\r\n" + std::string(15000, 'q'));
    EXPECT_EQ(FlagRows(*store), (std::vector<std::string>{"0:a=b"}));
}

TEST_F(DataFile, LoadAppendsInFileOrderAfterWhatIsThere) {
    WriteFileBytes(path, Header + "0\tx\t1\r\n0\ty\t2\r\n");
    StorePtr store = Store();
    AddNew(*store, "kept", "0");
    ASSERT_TRUE(store->Load(path.c_str()));
    EXPECT_EQ(FlagRows(*store), (std::vector<std::string>{"0:kept=0", "0:x=1", "0:y=2"}));
    EXPECT_EQ(store->Count(), 3u);
    EXPECT_FALSE(store->dirty);
}

TEST(TempFile, StampOfTheTwentyFirstAt130509123) {
    EXPECT_EQ(TempFileStamp({21, 13, 5, 9, 123}), 0x1ec915b5u);
    EXPECT_EQ(TempFileStamp({31, 23, 59, 59, 999}), 31u | 23u << 5 | 59u << 10 | 59u << 16 | 999u << 22);
    EXPECT_EQ(TempFileStamp({1, 0, 0, 0, 0}), 1u);
    char name[32];
    std::snprintf(name, sizeof name, "Yomix_%08x.tmp", TempFileStamp({21, 13, 5, 9, 123}));
    EXPECT_STREQ(name, "Yomix_1ec915b5.tmp");
}

TEST(TempFile, CreatedBesideTheDataFileAndNeverReused) {
    SjisTempDir dir;
    std::string folder = dir.Path("\x83\x66\x81\x5b\x83\x5e");  // データ
    dir.MakeFolder(folder);
    std::string data = folder + PathSep + "\x95\x5c.tsv";
    std::string first, second;
    SysFileGuard a(CreateUniqueTempFile(data, "Yomix_", first));
    SysFileGuard b(CreateUniqueTempFile(data, "Yomix_", second));
    ASSERT_TRUE(a.f && b.f);
    EXPECT_NE(first, second);
    for (const std::string& name : {first, second}) {
        ASSERT_EQ(name.size(), folder.size() + 1 + 18) << name;
        EXPECT_EQ(name.substr(0, folder.size() + 1), folder + PathSep);
        EXPECT_EQ(name.substr(folder.size() + 1, 6), "Yomix_");
        EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
        EXPECT_EQ(name.substr(folder.size() + 7, 8).find_first_not_of("0123456789abcdef"), std::string::npos) << name;
        EXPECT_TRUE(FsExists(name));
    }
    EXPECT_EQ(dir.Entries(folder).size(), 2u);
}

TEST(TempFile, AllAttemptsFailInAMissingFolder) {
    SjisTempDir dir;
    std::string data = dir.Path("gone") + PathSep + "data.tsv";
    std::string name;
    EXPECT_EQ(CreateUniqueTempFile(data, "Yomix_", name), nullptr);
    EXPECT_EQ(name.substr(0, dir.Path("gone").size() + 7), dir.Path("gone") + PathSep + "Yomix_") << "the last name tried";
}

TEST(TempFile, FolderPartOfAPath) {
    EXPECT_EQ(DataFileFolderLength(""), 0u);
    EXPECT_EQ(DataFileFolderLength("data.tsv"), 0u);
    EXPECT_EQ(DataFileFolderLength("C:\\a\\data.tsv"), 5u);
    EXPECT_EQ(DataFileFolderLength("\x95\x5c.tsv"), 0u) << "second byte of 表";
    EXPECT_EQ(DataFileFolderLength("C:\\\x83\x66\x81\x5b\x83\x5e\\\x95\x5c.tsv"), 10u);
    // Both systems take a slash as well, in every path the program reads.
    EXPECT_EQ(DataFileFolderLength("/tmp/x/data.tsv"), 7u);
    EXPECT_EQ(DataFileFolderLength("C:/a/data.tsv"), 5u);
    EXPECT_EQ(DataFileFolderLength("C:\\a/b\\data.tsv"), 7u);
    EXPECT_EQ(DataFileFolderLength("C:/\x83\x66\x81\x5b\x83\x5e/\x95\x5c.tsv"), 10u);
}

// A path written with slashes (as DataFile= may be) keeps the temporary file
// beside the data file, never in the current folder.
TEST(TempFile, BesideTheDataFileWhicheverSeparatorThePathUses) {
    SjisTempDir dir;
    std::string folder = dir.Path("sub");
    dir.MakeFolder(folder);
    std::string data = dir.Dir() + "sub/data.tsv";
    std::string name;
    SysFileGuard temp(CreateUniqueTempFile(data, "Yomix_", name));
    ASSERT_NE(temp.f, nullptr);
    EXPECT_EQ(name.substr(0, dir.Dir().size() + 4), dir.Dir() + "sub/");
    EXPECT_EQ(dir.Entries(folder).size(), 1u);
    temp.Close();
    DeleteSysFile(name);

    StoreRecorder r;
    StorePtr store = MakeStore(r);
    ASSERT_TRUE(store->Load(data.c_str()));
    EXPECT_EQ(r.LastTitle(), "data.tsv - Yomix");
    AddNew(*store, "a", "b");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ReadFileBytes(folder + PathSep + "data.tsv"), Header + "0\ta\tb\r\n");
    std::vector<std::string> inFolder = dir.Entries(folder);
    std::sort(inFolder.begin(), inFolder.end());
    EXPECT_EQ(inFolder, (std::vector<std::string>{"data.tsv", "data.tsv.lock"}));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"sub"});
}

// Without a temporary file (the folder is gone) the changes are not kept
// hostage: the question lets the user save elsewhere or discard.
TEST_F(DataFile, NoTemporaryFileAsksWithTheReason) {
    StorePtr store = Store();
    std::string data = dir.Path("gone") + PathSep + "data.tsv";
    store->SetFileName(data.c_str());
    AddNew(*store, "a", "b");
    rec.answers = {AnswerCancel};
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(store->dirty);
    ASSERT_EQ(rec.questions.size(), 1u);
    ExpectWriteFailed(rec.questions[0], data);
    EXPECT_TRUE(rec.messages.empty());
}

// A data file name that is a folder cannot be replaced (as a read-only or
// locked file cannot): the question comes, and each answer is kept.
class SaveFailure : public DataFile {
protected:
    void SetUp() override {
        target = dir.Path("target.tsv");
        dir.MakeFolder(target);
        WriteFileBytes(target + PathSep + "inside", "untouched");
        store = Store();
        store->SetFileName(target.c_str());
        AddNew(*store, "\x8a\xbf\x8e\x9a", "\x82\xa9\x82\xf1\x82\xb6");
        rec.titles.clear();
    }
    void ExpectTargetUntouched() {
        EXPECT_EQ(ReadFileBytes(target + PathSep + "inside"), "untouched");
        EXPECT_TRUE(Leftovers(dir, {"target.tsv", "other.tsv", "other2.tsv"}).empty()) << "temporary file left";
    }
    std::string target;
    StorePtr store;
};

TEST_F(SaveFailure, NoKeepsTheChangesInMemoryAndMarksClean) {
    rec.answers = {AnswerNo};
    EXPECT_TRUE(store->Save());
    ASSERT_EQ(rec.questions.size(), 1u);
    ExpectWriteFailed(rec.questions[0], target);
    EXPECT_NE(rec.questions[0].find(FolderReason()), std::string::npos);
    EXPECT_FALSE(store->dirty);
    EXPECT_EQ(store->Count(), 1u);
    EXPECT_EQ(rec.LastTitle(), "target.tsv - Yomix");
    EXPECT_EQ(rec.callsUnderLock, 0);
    ExpectTargetUntouched();
}

TEST_F(SaveFailure, CancelKeepsTheStoreDirty) {
    rec.answers = {AnswerCancel};
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(rec.questions.size(), 1u);
    EXPECT_TRUE(store->dirty);
    EXPECT_TRUE(rec.titles.empty());
    ExpectTargetUntouched();
}

TEST_F(SaveFailure, YesSavesUnderTheChosenName) {
    std::string other = dir.Path("other.tsv");
    rec.answers = {AnswerYes};
    rec.choices = {other};
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(rec.chooserPaths, (std::vector<std::string>{target}));
    EXPECT_EQ(ReadFileBytes(other), Header + "0\t\x8a\xbf\x8e\x9a\t\x82\xa9\x82\xf1\x82\xb6\r\n");
    EXPECT_EQ(std::string(store->FileName()), other);
    EXPECT_EQ(rec.LastTitle(), "other.tsv - Yomix");
    EXPECT_FALSE(store->dirty);
    EXPECT_EQ(rec.callsUnderLock, 0);
    ExpectTargetUntouched();
}

TEST_F(SaveFailure, YesThenCancelledFileDialogReturnsFalse) {
    rec.answers = {AnswerYes};
    rec.choices = {std::nullopt};
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(store->dirty);
    EXPECT_EQ(std::string(store->FileName()), target);
    ExpectTargetUntouched();
}

TEST_F(SaveFailure, AnotherFailureAsksAgainNamingTheNewPath) {
    std::string other = dir.Path("other.tsv");
    dir.MakeFolder(other);
    std::string third = dir.Path("other2.tsv");
    rec.answers = {AnswerYes, AnswerYes};
    rec.choices = {other, third};
    EXPECT_TRUE(store->Save());
    ASSERT_EQ(rec.questions.size(), 2u);
    ExpectWriteFailed(rec.questions[0], target);
    ExpectWriteFailed(rec.questions[1], other);
    EXPECT_EQ(rec.chooserPaths, (std::vector<std::string>{target, other}));
    EXPECT_EQ(std::string(store->FileName()), third);
    EXPECT_TRUE(FsExists(third));
    ExpectTargetUntouched();
}

TEST_F(DataFile, UntitledStoreAsksForANameAtOnce) {
    StorePtr store = Store();
    AddNew(*store, "a", "b");
    std::string chosen = dir.Path("named.tsv");
    rec.answers = {AnswerYes};
    rec.choices = {chosen};
    EXPECT_TRUE(store->Save());
    ASSERT_EQ(rec.questions.size(), 1u);
    EXPECT_EQ(rec.questions[0], WriteFailed(""));
    EXPECT_EQ(ReadFileBytes(chosen), Header + "0\ta\tb\r\n");
    EXPECT_EQ(rec.LastTitle(), "named.tsv - Yomix");
}

TEST_F(DataFile, FailureWithoutQuestionCallbackCountsAsCancel) {
    StoreCallbacks none;
    StorePtr store(CreateEntryStore(100, 50, none));
    Entry* e = store->NewEntry(0, "a", "b");
    store->Add(e, true, true);
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(store->dirty);
}

#ifndef _WIN32
// A write error part-way (the disk full, here a file size limit, which binds
// the superuser too) must leave the data file as it was and ask.
TEST_F(DataFile, WriteErrorNeverTouchesTheDataFile) {
    std::string original = Header + "0\told\tfile\r\n";
    WriteFileBytes(path, original);
    StorePtr store = Store(30000, 200);
    ASSERT_TRUE(store->Load(path.c_str()));
    for (int i = 0; i < 200; ++i) AddNew(*store, "key" + std::to_string(i), std::string(100, 'r'));
    rec.answers = {AnswerCancel};

    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 10000;  // the rows need about 22000 bytes
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool saved_ok = store->Save();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved_ok);
    ASSERT_EQ(rec.questions.size(), 1u);
    ExpectWriteFailed(rec.questions[0], path);
    EXPECT_TRUE(store->dirty);
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_TRUE(Leftovers(dir, {"data.tsv"}).empty()) << "the incomplete temporary file is deleted";
}
#endif

// Sets the file's last write time hours after (or before) now, so that the
// order of the other program's write and the store's edits is plain.
void SetFileAge(const std::string& path, int hours) {
    std::error_code error;
    std::filesystem::last_write_time(FsPath(path), std::filesystem::file_time_type::clock::now() + std::chrono::hours(hours),
                                     error);
    ASSERT_FALSE(error) << error.message();
}

// Another program (yomix-tool, an editor, a sync tool) changed the file while
// the store held it. What only one side did since is taken as it is, the
// other program's additions where the file has them; what both did goes to
// the later edit.
TEST_F(DataFile, SaveMergesWhatAnotherProgramChanged) {
    const std::string k58(58, 'z');
    WriteFileBytes(path, Header + "0\tA\ta\r\n0\tB\tb\r\n0\tC\tc\r\n0\tD\td\r\n0\tE\te\r\n");
    StorePtr store = Store(7);
    ASSERT_TRUE(store->Load(path.c_str()));
    AddNew(*store, "N", "n");                              // added here
    AddNew(*store, "B", "mine");                           // changed here, and there
    store->Remove(store->Find("C", false));                // deleted here
    store->Find("D", true);                                // used here
    // The other program's version, written after those edits: X added before
    // A, A, B and D changed, C kept, E deleted, a row this store cannot read,
    // Y added at the end.
    WriteFileBytes(path, Header + "0\tX\tx\n2\tA\ttheirs\n0\tB\ttheirs\n0\tC\tc\n1\tD\tnew\n0\t" + k58 + "\tr\n0\tY\ty\n");
    SetFileAge(path, 1);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ReadFileBytes(path), Header + "1\tD\tnew\r\n0\tN\tn\r\n0\tX\tx\r\n2\tA\ttheirs\r\n0\tB\ttheirs\r\n"
                                            "0\tY\ty\r\n0\t" + k58 + "\tr\r\n");
    EXPECT_EQ(FlagRows(*store), (std::vector<std::string>{"1:D=new", "0:N=n", "0:X=x", "2:A=theirs", "0:B=theirs", "0:Y=y"}));
    EXPECT_FALSE(store->dirty);
    EXPECT_EQ(rec.takeOvers, 1);
    std::vector<StoreNotice> conflicts = rec.Notices(StoreNotice::Conflicts);
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_TRUE(conflicts[0].keys.empty());
    EXPECT_EQ(conflicts[0].theirKeys, std::vector<std::string>{"B"});
    EXPECT_TRUE(Leftovers(dir, {"data.tsv"}).empty());

    // Written now as it is: the next save finds nothing new, resurrects
    // nothing and tells of no conflict again.
    store->Remove(store->Find("X", false));
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(FlagRows(*store), (std::vector<std::string>{"1:D=new", "0:N=n", "2:A=theirs", "0:B=theirs", "0:Y=y"}));
    EXPECT_EQ(rec.takeOvers, 1);
    EXPECT_EQ(rec.Notices(StoreNotice::Conflicts).size(), 1u);
}

// A key both sides touched since the file was read: the file's write time
// tells whether the other program's edit came after this store's.
struct ConflictCase {
    const char* name;
    void (*ours)(EntryStore&);
    std::string theirs;  // the file's rows after the other program
    std::vector<std::string> later, earlier;  // the store's rows when the file is the later edit, or the earlier
    std::string key;     // the key told as a conflict
};

void ChangeB(EntryStore& s) { AddNew(s, "B", "mine"); }
void AddK(EntryStore& s) { AddNew(s, "K", "ours"); }
void DeleteC(EntryStore& s) { s.Remove(s.Find("C", false)); }
void ChangeA(EntryStore& s) { AddNew(s, "A", "mine"); }
void UseA(EntryStore& s) { s.Find("C", true), s.Find("A", true); }

TEST_F(DataFile, ConflictsGoToTheLaterEdit) {
    const ConflictCase cases[] = {
        {"both changed a key", ChangeB, "0\tA\ta\r\n0\tB\ttheirs\r\n0\tC\tc\r\n", {"A=a", "B=theirs", "C=c"},
         {"A=a", "B=mine", "C=c"}, "B"},
        {"both added a key with other readings", AddK, "0\tK\ttheirs\r\n0\tA\ta\r\n0\tB\tb\r\n0\tC\tc\r\n",
         {"K=theirs", "A=a", "B=b", "C=c"}, {"K=ours", "A=a", "B=b", "C=c"}, "K"},
        {"deleted here, changed there", DeleteC, "0\tA\ta\r\n0\tB\tb\r\n0\tC\ttheirs\r\n", {"A=a", "B=b", "C=theirs"},
         {"A=a", "B=b"}, "C"},
        {"changed here, deleted there", ChangeA, "0\tB\tb\r\n0\tC\tc\r\n", {"B=b", "C=c"}, {"A=mine", "B=b", "C=c"}, "A"},
        {"used here, deleted there", UseA, "0\tB\tb\r\n0\tC\tc\r\n", {"C=c", "B=b"}, {"A=a", "C=c", "B=b"}, "A"},
    };
    for (const ConflictCase& c : cases) {
        for (int age : {1, -1}) {
            SCOPED_TRACE(testing::Message() << c.name << (age > 0 ? ", the file later" : ", the file earlier"));
            StoreRecorder r;
            WriteFileBytes(path, Header + "0\tA\ta\r\n0\tB\tb\r\n0\tC\tc\r\n");
            StorePtr store = MakeStore(r);
            ASSERT_TRUE(store->Load(path.c_str()));
            c.ours(*store);
            WriteFileBytes(path, Header + c.theirs);
            SetFileAge(path, age);
            ASSERT_TRUE(store->Save());
            EXPECT_EQ(StoreRows(*store), age > 0 ? c.later : c.earlier);
            std::vector<StoreNotice> told = r.Notices(StoreNotice::Conflicts);
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(age > 0 ? told[0].theirKeys : told[0].keys, std::vector<std::string>{c.key});
            EXPECT_TRUE((age > 0 ? told[0].keys : told[0].theirKeys).empty());
            // The file holds what the store holds.
            StoreRecorder r2;
            StorePtr again = MakeStore(r2);
            ASSERT_TRUE(again->Load(path.c_str()));
            EXPECT_EQ(StoreRows(*again), StoreRows(*store));
        }
    }
}

// What only the other program did stands, also at the limit: its additions
// push the least recently used entries out, never its own new ones, and what
// it removed or let go does not come back.
TEST_F(DataFile, TheOtherProgramsAddsAndRemovesStand) {
    // yomix-tool added X to the full file and let key9 go; here key5 was used.
    WriteFileBytes(path, Header + NumberedRows(0, 10));
    StorePtr store = Store(10);
    ASSERT_TRUE(store->Load(path.c_str()));
    store->Find("key5", true);
    WriteFileBytes(path, Header + "0\tX\tx\r\n" + NumberedRows(0, 9));
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ReadFileBytes(path), Header + "0\tkey5\tr5\r\n0\tX\tx\r\n" + NumberedRows(0, 5) + NumberedRows(6, 9));
    EXPECT_TRUE(rec.Notices(StoreNotice::Evicted).empty());
    EXPECT_TRUE(rec.Notices(StoreNotice::Conflicts).empty());

    // It added two more: the two least recently used here (key7, key8) leave.
    store->Find("key0", true);
    WriteFileBytes(path, Header + "0\tY\ty\r\n0\tZ\tz\r\n0\tkey5\tr5\r\n0\tX\tx\r\n" + NumberedRows(0, 5) +
                             NumberedRows(6, 9));
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ReadFileBytes(path), Header + "0\tkey0\tr0\r\n0\tY\ty\r\n0\tZ\tz\r\n0\tkey5\tr5\r\n0\tX\tx\r\n" +
                                       NumberedRows(1, 5) + NumberedRows(6, 7));
    std::vector<StoreNotice> evicted = rec.Notices(StoreNotice::Evicted);
    ASSERT_EQ(evicted.size(), 1u);
    EXPECT_EQ(evicted[0].keys, std::vector<std::string>{"key7"});
    EXPECT_EQ(evicted[0].count, 2u);

    // It removed key1; nothing here touched it.
    store->Find("key2", true);
    std::string removed = ReadFileBytes(path);
    removed.erase(removed.find("0\tkey1\tr1\r\n"), 11);
    WriteFileBytes(path, removed);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(store->Find("key1", false), nullptr);
    EXPECT_EQ(ReadFileBytes(path).find("key1\t"), std::string::npos);
}

// The whole dictionary replaced by another while the program runs: the new
// one is kept whole, and the old rows do not come back.
TEST_F(DataFile, AReplacedDictionaryIsKeptWhole) {
    rec.checkLock = false;
    WriteFileBytes(path, Header + NumberedRows(0, 300, "old"));
    StorePtr store = Store(10000);
    ASSERT_TRUE(store->Load(path.c_str()));
    store->Find("old5", true);
    const std::string other = Header + NumberedRows(0, 9800, "other");
    WriteFileBytes(path, other);
    SetFileAge(path, 1);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ReadFileBytes(path), other);
    EXPECT_EQ(store->Count(), 9800u);
    EXPECT_TRUE(rec.Notices(StoreNotice::Evicted).empty());
}

// Every read-modify-write holds the file's lock: a save waits while another
// writer holds it, goes on when it is free, and gives up with the reason when
// it is not freed in time, leaving the file as it was.
TEST_F(DataFile, SaveWaitsForAnotherWritersLock) {
    WriteFileBytes(path, Header + "0\ta\tb\r\n");
    StorePtr store = Store();
    ASSERT_TRUE(store->Load(path.c_str()));
    store->lockWaitMs = 3000;
    AddNew(*store, "c", "d");
    SysFile* other = LockSideFile(DataLockPath(path), 0, nullptr);
    ASSERT_NE(other, nullptr);
    std::atomic<bool> released{false};
    std::thread writer([&] {
        // The other writer adds a row under its lock, then lets go.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        WriteFileBytes(path, Header + "0\ta\tb\r\n0\te\tf\r\n");
        released = true;
        CloseSysFile(other);
    });
    EXPECT_TRUE(store->Save());
    writer.join();
    EXPECT_TRUE(released);
    EXPECT_EQ(ReadFileBytes(path), Header + "0\tc\td\r\n0\ta\tb\r\n0\te\tf\r\n");

    SysFileGuard held(LockSideFile(DataLockPath(path), 0, nullptr));
    ASSERT_NE(held.f, nullptr);
    store->lockWaitMs = 200;
    AddNew(*store, "g", "h");
    rec.answers = {AnswerCancel};
    EXPECT_FALSE(store->Save());
    ASSERT_EQ(rec.questions.size(), 1u);
    ExpectWriteFailed(rec.questions[0], path);
    EXPECT_NE(rec.questions[0].find(SysErrorText(SysErrorBusy)), std::string::npos);
    EXPECT_EQ(ReadFileBytes(path), Header + "0\tc\td\r\n0\ta\tb\r\n0\te\tf\r\n");
    EXPECT_TRUE(store->dirty);
}

// A save removes the temporary files earlier saves left behind, but never one
// that a running save still holds, nor a name that is not one of its own.
TEST_F(DataFile, SaveRemovesLeftoverTemporaryFilesOnly) {
    WriteFileBytes(dir.Path("Yomix_0000abcd.tmp"), "left by a killed save");
    WriteFileBytes(dir.Path("Yomix_note.tmp"), "not a temporary file of a save");
    SysFileGuard running(CreateNewLocked(dir.Path("Yomix_0000abce.tmp")));
    ASSERT_NE(running.f, nullptr);
    StorePtr store = Store();
    store->SetFileName(path.c_str());
    AddNew(*store, "a", "b");
    ASSERT_TRUE(store->Save());
    std::vector<std::string> left = Leftovers(dir, {"data.tsv"});
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Yomix_0000abce.tmp", "Yomix_note.tmp"}));
}

// The note a save leaves in the lock's side file while its temporary file,
// complete, takes the data file's place.
void LeaveSaveNote(const std::string& dataPath, const std::string& tempName, const std::string& content) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "\t%zu\t%016llx\r\n", content.size(),
                  static_cast<unsigned long long>(HashBytes(content)));
    WriteFileBytes(DataLockPath(dataPath), tempName + numbers);
}

// A save cut short after its temporary file was complete (a kill, a crash, a
// power cut, a system whose replace is not one step) leaves its note: the
// next holder of the lock puts the temporary file in place, whether the data
// file is missing, part-written or still the old one, and says so.
TEST_F(DataFile, ASaveCutShortIsPutRightByTheNextLoad) {
    const std::string whole = Header + NumberedRows(0, 60);
    const std::string temp = dir.Path("Yomix_0badcafe.tmp");
    struct Case {
        const char* name;
        bool dataExists;
        std::string data;
        bool held;  // another program holds the data file open without delete sharing
    };
    const Case cases[] = {
        {"the data file is missing", false, "", false},
        {"the data file is part-written", true, whole.substr(0, 700), false},
        {"the data file is the old one", true, Header + NumberedRows(0, 3), false},
#ifdef _WIN32
        {"the part-written data file is held open", true, whole.substr(0, 700), true},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreRecorder r;
        std::error_code error;
        std::filesystem::remove(FsPath(path), error);
        if (c.dataExists) WriteFileBytes(path, c.data);
        WriteFileBytes(temp, whole);
        LeaveSaveNote(path, "Yomix_0badcafe.tmp", whole);
#ifdef _WIN32
        HANDLE holder = INVALID_HANDLE_VALUE;
        if (c.held) {
            holder = CreateFileW(FsPath(path).wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        }
#endif
        StorePtr store = MakeStore(r);
        ASSERT_TRUE(store->Load(path.c_str()));
#ifdef _WIN32
        if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
#endif
        EXPECT_EQ(store->Count(), 60u);
        EXPECT_EQ(ReadFileBytes(path), whole);
        EXPECT_FALSE(FsExists(temp));
        EXPECT_EQ(ReadFileBytes(DataLockPath(path)), "") << "the note goes";
        std::vector<StoreNotice> told = r.Notices(StoreNotice::Recovered);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].file, temp);
        EXPECT_EQ(told[0].count, 0u);
    }
}

// A note whose temporary file is not whole (the kill came while it was
// written) puts nothing back, and its file is not deleted while it is newer
// than the data file; the data file stays as it is.
TEST_F(DataFile, ANoteWithoutAWholeTemporaryFileChangesNothing) {
    const std::string whole = Header + NumberedRows(0, 60);
    const std::string old = Header + NumberedRows(0, 3);
    const std::string temp = dir.Path("Yomix_0badcafe.tmp");
    WriteFileBytes(path, old);
    SetFileAge(path, -1);
    WriteFileBytes(temp, whole.substr(0, 500));
    LeaveSaveNote(path, "Yomix_0badcafe.tmp", whole);
    StorePtr store = Store();
    ASSERT_TRUE(store->Load(path.c_str()));
    EXPECT_EQ(store->Count(), 3u);
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_TRUE(FsExists(temp));
    EXPECT_TRUE(rec.Notices(StoreNotice::Recovered).empty());
    EXPECT_EQ(ReadFileBytes(DataLockPath(path)), "");
}

// Another writer was cut short while this store held the file: the save
// puts that writer's file back first and merges with it.
TEST_F(DataFile, ASaveAfterAWriterCutShortMergesWithWhatItWrote) {
    WriteFileBytes(path, Header + NumberedRows(0, 5));
    StorePtr store = Store();
    ASSERT_TRUE(store->Load(path.c_str()));
    AddNew(*store, "mine", "m");
    const std::string theirs = Header + "0\ttheirs\tt\r\n" + NumberedRows(0, 5);
    WriteFileBytes(dir.Path("Yomix_0badcafe.tmp"), theirs);
    LeaveSaveNote(path, "Yomix_0badcafe.tmp", theirs);
    std::error_code error;
    std::filesystem::remove(FsPath(path), error);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(ReadFileBytes(path), Header + "0\tmine\tm\r\n0\ttheirs\tt\r\n" + NumberedRows(0, 5));
    EXPECT_EQ(rec.Notices(StoreNotice::Recovered).size(), 1u);
    EXPECT_TRUE(Leftovers(dir, {"data.tsv"}).empty());
}

// A temporary file may be the newest copy there is: none is deleted while the
// data file is missing or older than it; once a save wrote the data file
// after it, it goes.
TEST_F(DataFile, ATemporaryFileNewerThanTheDataFileStays) {
    const std::string temp = dir.Path("Yomix_0000abcd.tmp");
    WriteFileBytes(temp, Header + "0\ta\tb\r\n");
    {
        StorePtr store = Store();
        ASSERT_TRUE(store->Load(path.c_str()));  // missing
        EXPECT_TRUE(FsExists(temp));
    }
    WriteFileBytes(path, Header);
    SetFileAge(path, -1);
    StorePtr store = Store();
    ASSERT_TRUE(store->Load(path.c_str()));
    EXPECT_TRUE(FsExists(temp));
    AddNew(*store, "c", "d");
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(FsExists(temp));
}

// The lock is on a side file that stays where it is: a second holder waits
// and gives up with the reason, and the data file's saves never touch it.
TEST_F(DataFile, TheLockIsASideFileThatStays) {
    WriteFileBytes(path, Header);
    StorePtr store = Store();
    ASSERT_TRUE(store->Load(path.c_str()));
    ASSERT_TRUE(FsExists(DataLockPath(path)));
    AddNew(*store, "a", "b");
    ASSERT_TRUE(store->Save());
    EXPECT_TRUE(FsExists(DataLockPath(path)));
    EXPECT_EQ(ReadFileBytes(DataLockPath(path)), "");
    {
        SysFileGuard held(LockSideFile(DataLockPath(path), 0, nullptr));
        ASSERT_NE(held.f, nullptr);
        EXPECT_EQ(LockSideFile(DataLockPath(path), 100, nullptr), nullptr);
        EXPECT_EQ(SysLastError(), SysErrorBusy);
        StoreRecorder r;
        StorePtr other = MakeStore(r);
        other->lockWaitMs = 100;
        EXPECT_FALSE(other->Load(path.c_str()));
        ASSERT_EQ(r.messages.size(), 1u);
        ExpectWithReason(r.messages[0], CannotOpen(path));
        EXPECT_NE(r.messages[0].find(SysErrorText(SysErrorBusy)), std::string::npos);
    }
    SysFileGuard again(LockSideFile(DataLockPath(path), 0, nullptr));
    EXPECT_NE(again.f, nullptr) << "free once the holder lets go";
}

// A save leaves the file what it was: its permissions, the file a link
// names, and a read-only file is refused with the question.
TEST_F(DataFile, SaveKeepsWhatTheFileIs) {
    auto saveOne = [&](const std::string& name, const std::string& key) {
        StorePtr store = Store();
        EXPECT_TRUE(store->Load(name.c_str()));
        AddNew(*store, key, "r");
        return store->Save();
    };
    const std::string before = Header + "0\told\tfile\r\n";
#ifdef _WIN32
    std::wstring wide = FsPath(path).wstring();
    WriteFileBytes(path, before);
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_TRUE(saveOne(path, "hidden"));
    EXPECT_TRUE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN) << "the attributes are kept";
    EXPECT_EQ(ReadFileBytes(path), Header + "0\thidden\tr\r\n0\told\tfile\r\n");

    // Another program holds the file open without letting it be deleted: it
    // cannot be replaced, so its bytes are rewritten where it is.
    HANDLE editor = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    ASSERT_NE(editor, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(saveOne(path, "held"));
    CloseHandle(editor);
    EXPECT_EQ(ReadFileBytes(path), Header + "0\theld\tr\r\n0\thidden\tr\r\n0\told\tfile\r\n");
    // One that lets nobody write it: the save fails and says why.
    editor = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(editor, INVALID_HANDLE_VALUE);
    std::string held = ReadFileBytes(path);
    EXPECT_FALSE(saveOne(path, "refused"));
    CloseHandle(editor);
    EXPECT_EQ(ReadFileBytes(path), held);
    ASSERT_EQ(rec.questions.size(), 1u);
    ExpectWriteFailed(rec.questions[0], path);

    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
#else
    WriteFileBytes(path, before);
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    EXPECT_TRUE(saveOne(path, "private"));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "a private dictionary stays private";

    std::string link = dir.Path("link.tsv");
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    EXPECT_TRUE(saveOne(link, "linked"));
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(ReadFileBytes(path), Header + "0\tlinked\tr\r\n0\tprivate\tr\r\n0\told\tfile\r\n");

    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
#endif
    std::string readOnly = ReadFileBytes(path);
    EXPECT_FALSE(saveOne(path, "refused"));
    EXPECT_EQ(ReadFileBytes(path), readOnly);
    ASSERT_FALSE(rec.questions.empty());
    ExpectWriteFailed(rec.questions.back(), path);
    EXPECT_NE(rec.questions.back().find(SysErrorText(SysErrorReadOnly)), std::string::npos);
    EXPECT_TRUE(Leftovers(dir, {"data.tsv", "link.tsv"}).empty()) << testing::PrintToString(Leftovers(dir, {"data.tsv"}));
#ifdef _WIN32
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
}

// A ruby dialog may commit while the main thread saves. Whenever the store
// says it is clean, the file must hold exactly its entries: a commit that
// came after the rows were written keeps the store dirty.
TEST_F(DataFile, CleanStoreAlwaysMatchesItsFileWhileAnotherThreadCommits) {
    rec.checkLock = false;
    StorePtr store = Store(30000, 50);
    store->SetFileName(path.c_str());
    for (int i = 0; i < 500; ++i) AddNew(*store, "base" + std::to_string(i), "r");
    std::atomic<bool> stop{false};
    std::thread dialog([&] {
        for (int i = 0; !stop && i < 5000; ++i) {  // stays below the store's limit
            AddNew(*store, "late" + std::to_string(i), "x");
            std::this_thread::yield();
        }
    });
    int cleanChecks = 0;
    std::string mismatch;
    for (int round = 0; round < 200 && mismatch.empty(); ++round) {
        if (!store->Save()) {
            mismatch = "save failed";
            break;
        }
        StoreLockGuard guard(store.get());
        if (store->dirty) continue;
        ++cleanChecks;
        std::string expected = Header;
        for (Entry* e = store->Head(); e; e = e->next) expected += std::to_string(e->flags) + "\t" + e->key + "\t" + e->ruby + "\r\n";
        if (ReadFileBytes(path) != expected) mismatch = "clean store differs from its file in round " + std::to_string(round);
    }
    stop = true;
    dialog.join();
    EXPECT_EQ(mismatch, "");
    RecordProperty("cleanChecks", cleanChecks);
    // With the other thread done, one more save leaves the store clean and its file whole.
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(store->dirty);
    StoreRecorder r2;
    StorePtr again = MakeStore(r2, 30000, 50);
    ASSERT_TRUE(again->Load(path.c_str()));
    EXPECT_EQ(StoreRows(*again), StoreRows(*store));
}

}  // namespace
