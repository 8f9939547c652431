#include "rubydlg/tail_trim.h"

#include <gtest/gtest.h>

#include <string>

#include "sjis_text.h"

namespace {

TEST(SplitKeyTail, CutsWholeCharacters) {
    struct Case { std::string key; int tail; std::string head; std::string rest; };
    const Case cases[] = {
        {Sjis("読む"), 0, Sjis("読む"), ""},
        {Sjis("読む"), 1, Sjis("読"), Sjis("む")},
        {Sjis("読む"), 2, "", Sjis("読む")},
        {Sjis("読む"), 5, "", Sjis("読む")},
        {"a" + Sjis("表") + "b", 2, "a", Sjis("表") + "b"},  // 表 ends in a 0x5C byte
        {"", 1, "", ""},
        {"abc", -1, "abc", ""},
    };
    for (const Case& c : cases) {
        KeySplit split = SplitKeyTail(c.key, c.tail);
        EXPECT_EQ(split.head, c.head) << c.key << " " << c.tail;
        EXPECT_EQ(split.tail, c.rest) << c.key << " " << c.tail;
    }
    EXPECT_EQ(SjisCharCount(Sjis("読む") + "x"), 3u);
}

TEST(ChangeCutCount, MovesTheOkuriganaBetweenKeyAndReading) {
    std::string key = Sjis("読む");
    CutCountChange out = ChangeCutCount(key, 0, 0, +1, true, Sjis("よむ"), 50);
    EXPECT_EQ(out.cutCount, 1);
    EXPECT_TRUE(out.changed);
    ASSERT_TRUE(out.readingChanged);
    EXPECT_EQ(out.reading, Sjis("よ"));

    CutCountChange back = ChangeCutCount(key, 1, 1, -1, true, out.reading, 50);
    EXPECT_EQ(back.cutCount, 0);
    ASSERT_TRUE(back.readingChanged);
    EXPECT_EQ(back.reading, Sjis("よむ"));
}

TEST(ChangeCutCount, StaysWithinTheKey) {
    std::string key = Sjis("読み込む");  // four characters
    struct Case { int cut; int delta; int expected; bool changed; };
    const Case cases[] = {
        {0, -1, 0, false}, {3, +1, 3, false}, {2, +5, 3, true}, {1, -9, 0, true}, {1, 0, 1, false},
    };
    for (const Case& c : cases) {
        CutCountChange out = ChangeCutCount(key, c.cut, c.cut, c.delta, false, "", 50);
        EXPECT_EQ(out.cutCount, c.expected) << c.cut << " " << c.delta;
        EXPECT_EQ(out.changed, c.changed) << c.cut << " " << c.delta;
        EXPECT_FALSE(out.readingChanged);
    }
    // One character always stays in the key; an empty key stays at 0.
    EXPECT_FALSE(ChangeCutCount(Sjis("読"), 0, 0, +1, true, Sjis("よ"), 50).changed);
    EXPECT_FALSE(ChangeCutCount("", 0, 0, +1, true, "", 50).changed);
}

TEST(ChangeCutCount, OnlyOneCharacterMovesAndOnlyWhenItFits) {
    // A jump of two looks only at the character that starts the new tail:
    // in かいい that is the first い, and one い goes.
    CutCountChange jump = ChangeCutCount(Sjis("かいい"), 0, 0, +2, true, Sjis("かいい"), 50);
    EXPECT_EQ(jump.cutCount, 2);
    ASSERT_TRUE(jump.readingChanged);
    EXPECT_EQ(jump.reading, Sjis("かい"));
    EXPECT_FALSE(ChangeCutCount(Sjis("あいう"), 0, 0, +2, true, Sjis("あいう"), 50).readingChanged);
    // A jump back puts back only the character that started the old tail.
    CutCountChange jumpBack = ChangeCutCount(Sjis("読み込む"), 2, 2, -2, true, Sjis("よみ"), 50);
    EXPECT_EQ(jumpBack.cutCount, 0);
    ASSERT_TRUE(jumpBack.readingChanged);
    EXPECT_EQ(jumpBack.reading, Sjis("よみ込"));

    // A reading that does not end with the character stays.
    CutCountChange other = ChangeCutCount(Sjis("読む"), 0, 0, +1, true, Sjis("どく"), 50);
    EXPECT_TRUE(other.changed);
    EXPECT_FALSE(other.readingChanged);
    // ー is 0x81 0x5B: its second byte is no "[" to take off.
    CutCountChange second = ChangeCutCount("a[", 0, 0, +1, true, Sjis("ー"), 50);
    EXPECT_TRUE(second.changed);
    EXPECT_FALSE(second.readingChanged);

    // Bringing a kanji back would exceed the limit: the reading stays.
    std::string full(20, 'x');
    CutCountChange tooLong = ChangeCutCount(Sjis("読み"), 1, 1, -1, true, full, 21);
    EXPECT_TRUE(tooLong.changed);
    EXPECT_FALSE(tooLong.readingChanged);
    CutCountChange fits = ChangeCutCount(Sjis("読み"), 1, 1, -1, true, full, 22);
    ASSERT_TRUE(fits.readingChanged);
    EXPECT_EQ(fits.reading, full + Sjis("み"));
}

}  // namespace
