// The words of the dictionary's notices: what each names, and that only the
// first eviction of a run is told.
#include <gtest/gtest.h>

#include <string>

#include "app/store_notices_win32.h"

namespace {

bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

TEST(StoreNotices, EachNamesWhatItIsAbout) {
    NoticeRun run;
    StoreNotice beyond;
    beyond.kind = StoreNotice::RowsBeyondLimit;
    beyond.count = 2000;
    // The second byte of 表 is 0x5C, the code of a backslash, so a search for the last separator
    // byte by byte would leave only .tsv as the name.
    beyond.file = "C:\\\x83\x66\x81\x5b\x83\x5e\\\x95\x5c.tsv";  // C:\データ\表.tsv
    std::wstring text = StoreNoticeText(beyond, 10000, run);
    EXPECT_TRUE(Has(text, L"「表.tsv」")) << text;
    EXPECT_TRUE(Has(text, L"2000 語")) << text;
    EXPECT_TRUE(Has(text, L"MaxDataSave（10000 語）")) << text;
    EXPECT_TRUE(Has(text, L"Yomix.ini")) << text;

    StoreNotice recovered;
    recovered.kind = StoreNotice::Recovered;
    recovered.file = "C:\\data\\Yomix_0badcafe.tmp";
    EXPECT_TRUE(Has(StoreNoticeText(recovered, 10000, run), L"「Yomix_0badcafe.tmp」から元に戻しました"));
    // With count 0 the notice says that the file was put back, with 1 that its contents were read
    // in.
    recovered.count = 1;
    EXPECT_TRUE(Has(StoreNoticeText(recovered, 10000, run), L"内容を読み込みました"));

    StoreNotice conflicts;
    conflicts.kind = StoreNotice::Conflicts;
    conflicts.theirKeys = {"\x8a\xbf\x8e\x9a"};                      // 漢字
    // Seven keys: the first five are named and the remaining 7 - 5 = 2 are only counted.
    conflicts.keys = {"a", "b", "c", "d", "e", "f", "g"};
    text = StoreNoticeText(conflicts, 10000, run);
    EXPECT_TRUE(Has(text, L"ほかのプログラムの変更: 「漢字」")) << text;
    EXPECT_TRUE(Has(text, L"Yomix の変更: 「a」、「b」、「c」、「d」、「e」 ほか 2 語")) << text;

    EXPECT_TRUE(Has(UnreadableLimitText("10,000"), L"MaxDataSave「10,000」"));
    // The CR LF passed in is expected back as a single line feed, with another line feed after the
    // reason.
    std::wstring failed = BackgroundSaveFailedText("\"x.tsv\"\x82\xd6\r\nreason");
    EXPECT_TRUE(Has(failed, L"\"x.tsv\"へ\nreason\n")) << failed;
}

TEST(StoreNotices, OnlyTheFirstEvictionOfARunIsTold) {
    NoticeRun run;
    StoreNotice evicted;
    evicted.kind = StoreNotice::Evicted;
    evicted.keys = {"\x93\x8c\x8b\x9e"};  // 東京
    evicted.count = 1;
    std::wstring first = StoreNoticeText(evicted, 10000, run);
    EXPECT_TRUE(Has(first, L"「東京」から順に捨てています")) << first;
    // The count has grown, but run already holds that an eviction was told, so the text comes back
    // empty.
    evicted.count = 2;
    EXPECT_EQ(StoreNoticeText(evicted, 10000, run), L"");
    NoticeRun next;
    EXPECT_NE(StoreNoticeText(evicted, 10000, next), L"") << "a new run tells again";
}

}  // namespace
