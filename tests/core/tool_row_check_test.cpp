// The check command's verdict on each line of a data file, compared with what
// the store's loader makes of the same file: the rows the check accepts must
// be exactly the entries Load gives, in order, and each skipped line must
// carry its reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dict/data_file.h"
#include "dict/entry_store.h"
#include "sjis_files.h"
#include "store_recorder.h"
#include "tool/row_check.h"

namespace {

const std::string Header(DataFileHeader);

struct Limits {
    uint32_t maxStringLen = 50;
    uint32_t maxEntries = 10000;
};

class RowCheck : public testing::Test {
protected:
    // The verdicts for rows, after checking that the accepted rows are the
    // entries the loader makes of the same file.
    std::vector<RowVerdict> Verdicts(const std::string& rows, Limits limits = {}) {
        WriteFileBytes(path, Header + rows);
        StoreRecorder recorder;
        StorePtr store = MakeStore(recorder, limits.maxEntries, limits.maxStringLen);
        EXPECT_TRUE(store->Load(path.c_str()));

        std::vector<std::string> accepted, loaded;
        std::vector<RowVerdict> verdicts;
        size_t number = 1;
        sizes.clear();
        SysFileGuard file(OpenExistingNoShare(path, nullptr));
        EXPECT_EQ(CheckDataRows(file.f, limits.maxStringLen, limits.maxEntries, [&](const CheckedLine& line) {
                      EXPECT_EQ(line.number, ++number);
                      verdicts.push_back(line.verdict);
                      sizes.push_back(line.size);
                      if (line.verdict == RowVerdict::Accepted) {
                          accepted.push_back(std::to_string(line.flags) + ":" + std::string(line.key) + "=" +
                                             std::string(line.ruby));
                      }
                  }),
                  CheckResult::Done);
        for (const Entry* e = store->Head(); e; e = e->next) {
            loaded.push_back(std::to_string(e->flags) + ":" + e->key + "=" + e->ruby);
        }
        EXPECT_EQ(accepted, loaded);
        return verdicts;
    }

    SjisTempDir dir;
    std::string path = dir.Path("check.tsv");
    std::vector<size_t> sizes;  // of each line in the last Verdicts
};

using V = RowVerdict;
using namespace std::string_literals;

TEST_F(RowCheck, EachRuleOfTheLoaderHasItsReason) {
    const std::string key51(51, 'k'), ruby51(51, 'r');
    const struct {
        const char* name;
        std::string rows;
        std::vector<V> verdicts;
    } cases[] = {
        {"good rows, the last without CR LF", "0\ta\tb\r\n3\tc\td", {V::Accepted, V::Accepted}},
        {"no tab, one tab, empty line", "none\r\n0\tone\r\n\r\n1\tx\ty\r\n",
         {V::TooFewTabs, V::TooFewTabs, V::TooFewTabs, V::Accepted}},
        {"empty key and empty ruby are rows", "0\t\tr\r\n0\tk\t\r\n", {V::Accepted, V::Accepted}},
        {"further tabs stay in the ruby", "0\tk\tr\tmore\t\r\n", {V::Accepted}},
        {"key and ruby one byte over the limit", "0\t" + key51 + "\tr\r\n0\tk\t" + ruby51 + "\r\n0\t" +
                                                      key51.substr(1) + "\t" + ruby51.substr(1) + "\r\n",
         {V::KeyTooLong, V::RubyTooLong, V::Accepted}},
        {"both too long: the key is named", "0\t" + key51 + "\t" + ruby51 + "\r\n", {V::KeyTooLong}},
        {"NUL bytes", "0\tk\0y\tr\r\n0\tk\tr\0\r\n\0\0\0"s,
         {V::NulByte, V::NulByte, V::NulByte}},
        {"flags fields of every form", "-1\ta\tb\r\n65537\tc\td\r\n  +2x\te\tf\r\n\tg\th\r\n",
         {V::Accepted, V::Accepted, V::Accepted, V::Accepted}},
        {"CR, LF and CR LF each end a line", "0\tk\nk\tr\rr\r\n0\tx\ty\r\r\n",
         {V::TooFewTabs, V::TooFewTabs, V::TooFewTabs, V::Accepted, V::TooFewTabs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Verdicts(c.rows), c.verdicts);
    }
}

TEST_F(RowCheck, SizesNameTheFieldThatIsTooLong) {
    EXPECT_EQ(Verdicts("0\t" + std::string(60, 'k') + "\tr\r\n0\tk\t" + std::string(70, 'r') + "\n" +
                       std::string(20000, 'x') + "\r\n"),
              (std::vector<V>{V::KeyTooLong, V::RubyTooLong, V::LineTooLong}));
    EXPECT_EQ(sizes, (std::vector<size_t>{60, 70, 20000}));
}

// 408 bytes before the CR LF is the longest line the reader sees whole, with
// or without its CR LF at the end of the file, wherever it lies against the
// reader's blocks.
TEST_F(RowCheck, LongestLineAndOverLongLinesAroundBlockEnds) {
    Limits wide{200, 30000};
    std::string fits = std::string(403, ' ') + "1\tk\tr";    // 408 bytes
    std::string tooLong = std::string(404, ' ') + "2\tk\tr"; // 409 bytes
    ASSERT_EQ(fits.size(), 408u);
    EXPECT_EQ(Verdicts(fits, wide), (std::vector<V>{V::Accepted}));
    EXPECT_EQ(Verdicts(tooLong, wide), (std::vector<V>{V::LineTooLong}));

    for (size_t lead = 8100; lead < 8300; lead += 3) {
        SCOPED_TRACE(testing::Message() << "first line of " << lead << " bytes");
        std::string rows = std::string(lead, 'x') + "\r\n" + fits + "\r\n" + tooLong + "\r\n" +
                           std::string(lead / 2, 'y') + "\r" + "\r\n" + "3\tafter\ta";
        EXPECT_EQ(Verdicts(rows, wide), (std::vector<V>{V::LineTooLong, V::Accepted, V::LineTooLong, V::LineTooLong,
                                                        V::TooFewTabs, V::Accepted}));
    }
}

TEST_F(RowCheck, RowsStraddlingEveryBlockOffsetAreReadWhole) {
    Limits wide{200, 30000};
    for (size_t shift = 0; shift < 40; ++shift) {
        SCOPED_TRACE(testing::Message() << "shift " << shift);
        std::string rows = "0\t" + std::string(shift, 's') + "\tpad\r\n";
        for (int i = 0; i < 45; ++i) rows += "7\t" + std::string(200, 'K') + "\t" + std::string(199, 'R') + "\r\n";
        std::vector<V> expected(46, V::Accepted);
        EXPECT_EQ(Verdicts(rows, wide), expected);
    }
}

// Only accepted rows count towards the limit; once it is reached the loader
// takes no more good rows (a save drops them), and bad ones keep their reason
// (a save keeps them).
TEST_F(RowCheck, LinesAfterTheEntryLimitAreNotRead) {
    Limits small{50, 10};
    std::string rows = "bad\r\n";
    for (int i = 0; i < 10; ++i) rows += "0\tk" + std::to_string(i) + "\tr\r\n";
    rows += "0\tover\tr\r\nbad\r\n0\tlast\tr";
    std::vector<V> expected = {V::TooFewTabs};
    expected.insert(expected.end(), 10, V::Accepted);
    expected.insert(expected.end(), {V::NotRead, V::TooFewTabs, V::NotRead});
    EXPECT_EQ(Verdicts(rows, small), expected);

    // Exactly the limit: nothing is left unread.
    std::string full;
    for (int i = 0; i < 10; ++i) full += "0\tk" + std::to_string(i) + "\tr\r\n";
    EXPECT_EQ(Verdicts(full, small), std::vector<V>(10, V::Accepted));
}

TEST_F(RowCheck, HeaderAloneHasNoLines) {
    EXPECT_TRUE(Verdicts("").empty());
}

}  // namespace
