// The filter view's predicate: text containment that respects double-byte
// characters, the two flag conditions, and how the conditions combine; and
// the search box's, by key or ruby string.
#include "entrylist/filter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dict/entry_store.h"

namespace {

// Shift-JIS spellings used below.
const std::string kKanji = "\x8E\x9A";          // 字
// This word and the next two hold the bytes 8E 9A of kKanji at the end, at the start and in the
// middle, which gives the containment cases their three positions.
const std::string kKanjiWord = "\x8A\xBF\x8E\x9A";  // 漢字
const std::string kSubtitle = "\x8E\x9A\x96\x8B";   // 字幕
const std::string kLetters = "\x95\xB6\x8E\x9A\x97\xF1";  // 文字列
const std::string kKatakanaA = "\x83\x41";      // ア, second byte 'A'
const std::string kHiraganaKa = "\x82\xA9";     // か

// An entry as the list sees it, with its own string buffers.
struct TestEntry {
    // The entry below holds raw pointers into these two strings, so they must live as long as it
    // does and stay unchanged. A copy of a TestEntry would still point into the strings of the
    // original.
    std::string key, ruby;
    Entry entry{};
    // The pointers are taken from the members after the moves, not from the parameters, which have
    // been emptied by then and vanish on return.
    TestEntry(std::string k, std::string r, int32_t flags) : key(std::move(k)), ruby(std::move(r)) {
        entry.key = key.data();
        entry.ruby = ruby.data();
        entry.flags = flags;
    }
};

// Builds a filter whose key condition is switched on even when the text is empty; tests that want
// it off clear keyOn afterwards. The size + 1 copies the terminator along, so each text must fit
// its field with one byte to spare.
FilterState KeyFilter(const std::string& text, const std::string& rubyText = {}, bool rubyOn = false) {
    FilterState f{};
    f.keyOn = 1;
    std::memcpy(f.keyText, text.c_str(), text.size() + 1);
    f.rubyOn = rubyOn ? 1 : 0;
    std::memcpy(f.rubyText, rubyText.c_str(), rubyText.size() + 1);
    return f;
}

// The TestEntry lives until the call returns, which keeps the pointers in its entry valid while
// FilterPasses reads them.
bool Passes(const FilterState& f, const std::string& key, const std::string& ruby = "", int32_t flags = 0) {
    TestEntry e(key, ruby, flags);
    return FilterPasses(f, e.entry);
}

TEST(FilterPredicate, NoConditionShowsEveryEntry) {
    const FilterState none{};
    EXPECT_TRUE(Passes(none, kKanjiWord, kHiraganaKa, 0));
    // 0x40 belongs to neither flag condition; with nothing switched on, no flag bit may hide an
    // entry.
    EXPECT_TRUE(Passes(none, "", "", FlagDirect | FlagEveryTime | 0x40));
}

// A match must start on a character boundary of the key. The needle 41 8E 9A occurs in the key 83
// 41 8E 9A at offset 1, but that byte is the second half of ア, so the entry is hidden. A search
// that stops at such a false hit would miss the real "A" in 83 41 41.
TEST(FilterPredicate, KeyContainment) {
    struct Case {
        const char* what;
        std::string needle, key;
        bool shown;
    } const cases[] = {
        {"kanji alone", kKanji, kKanji, true},
        {"kanji at the end", kKanji, kKanjiWord, true},
        {"kanji at the start", kKanji, kSubtitle, true},
        {"kanji in the middle", kKanji, kLetters, true},
        {"kanji absent", kKanji, kKatakanaA + "abc", false},
        {"A inside the katakana", "A", kKatakanaA, false},
        {"A after the katakana", "A", kKatakanaA + "A", true},
        {"A between katakana", "A", kKatakanaA + "xA" + kKatakanaA, true},
        {"a lead byte's pair is no match for its trail byte", "A" + kKanji, kKatakanaA + kKanji, false},
        {"no case folding", "a", "ABC", false},
        {"exact bytes", "BC", "ABC", true},
        {"needle longer than the key", kKanjiWord + "x", kKanjiWord, false},
        {"empty key", "x", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Passes(KeyFilter(c.needle), c.key), c.shown) << c.what;
}

// "zzz" occurs in none of the searched texts, so these entries can pass only if the condition is
// ignored. An empty text that is switched on asks for nothing either.
TEST(FilterPredicate, EmptyOrDisabledTextAsksForNothing) {
    EXPECT_TRUE(Passes(KeyFilter(""), "anything"));
    FilterState off = KeyFilter("zzz");
    off.keyOn = 0;
    EXPECT_TRUE(Passes(off, "anything"));
    FilterState rubyOff = KeyFilter("", "zzz", false);
    // KeyFilter always sets keyOn, so it is cleared here to leave both conditions off.
    rubyOff.keyOn = 0;
    EXPECT_TRUE(Passes(rubyOff, "k", "anything"));
}

TEST(FilterPredicate, TextWithoutTerminatorEndsAtItsBuffer) {
    FilterState f{};
    f.keyOn = 1;
    // Fills the whole field and leaves no zero byte, so the needle has to end at the field's size.
    // A key one character shorter cannot contain it, and a key of exactly that size does.
    std::memset(f.keyText, 'a', sizeof f.keyText);
    EXPECT_FALSE(Passes(f, std::string(FilterTextSize - 1, 'a')));
    EXPECT_TRUE(Passes(f, std::string(FilterTextSize, 'a')));
}

TEST(FilterPredicate, RubyContainmentAndBothTogether) {
    // Both conditions have to hold. The four cases run through both, key only, ruby only and
    // neither, and only the first one is shown.
    const FilterState both = KeyFilter(kKanji, kHiraganaKa, true);
    struct Case {
        std::string key, ruby;
        bool shown;
    } const cases[] = {
        {kKanjiWord, "\x82\xA9\x82\xF1\x82\xB6", true},  // 漢字 かんじ: both hold
        {kKanjiWord, "\x82\xB6", false},                  // ruby lacks か
        {"abc", kHiraganaKa, false},                      // key lacks 字
        {"abc", "x", false},                              // neither
    };
    for (const Case& c : cases) EXPECT_EQ(Passes(both, c.key, c.ruby), c.shown) << c.key << " / " << c.ruby;

    FilterState rubyOnly{};
    rubyOnly.rubyOn = 1;
    // Copies the letter and its terminator.
    std::memcpy(rubyOnly.rubyText, "A", 2);
    // One check covers two rules: the key "A" would match if it were searched, and the ruby 83 41
    // would match if trail bytes counted.
    EXPECT_FALSE(Passes(rubyOnly, "A", kKatakanaA));  // the key is not searched
    EXPECT_TRUE(Passes(rubyOnly, "x", "xA"));
}

TEST(FilterPredicate, EachFlagYesAndNo) {
    struct Case {
        // The On field switches the condition on and the No field picks its sense: 1, 0 wants the
        // flag set and 1, 1 wants it clear. With On at 0 the No field has no effect, as the last
        // case shows.
        int32_t directOn, directNo, everyTimeOn, everyTimeNo;
        std::vector<int32_t> shownFlags;  // of the flag values 0..3, 5, 6, 9
    } const cases[] = {
        {1, 0, 0, 0, {2, 3, 6}},        // direct Yes
        {1, 1, 0, 0, {0, 1, 5, 9}},     // direct No
        {0, 0, 1, 0, {1, 3, 5, 9}},     // every time Yes
        {0, 0, 1, 1, {0, 2, 6}},        // every time No
        {1, 1, 1, 0, {1, 5, 9}},        // direct No, every time Yes
        {1, 0, 1, 0, {3}},              // both Yes
        {1, 1, 1, 1, {0}},              // both No
        {0, 1, 0, 1, {0, 1, 2, 3, 5, 6, 9}},  // a choice without its check box does nothing
    };
    // In the expected lists, bit 2 goes with direct and bit 1 with every time. 5, 6 and 9 are 4 +
    // 1, 4 + 2 and 8 + 1, so they carry an extra bit that must not change the outcome.
    const int32_t allFlags[] = {0, 1, 2, 3, 5, 6, 9};
    for (const Case& c : cases) {
        FilterState f{};
        f.directOn = c.directOn;
        f.directNo = c.directNo;
        f.everyTimeOn = c.everyTimeOn;
        f.everyTimeNo = c.everyTimeNo;
        // Filled in the order of allFlags, so each expected list must be in that order as well.
        std::vector<int32_t> shown;
        for (int32_t flags : allFlags)
            if (Passes(f, "k", "r", flags)) shown.push_back(flags);
        EXPECT_EQ(shown, c.shownFlags) << "direct " << c.directOn << "/" << c.directNo << " every time "
                                       << c.everyTimeOn << "/" << c.everyTimeNo;
    }
}

// The two refusals fail on one side each: first the key matches but the direct flag is missing,
// then the flag is there but the key lacks the text.
TEST(FilterPredicate, TextAndFlagConditionsCombine) {
    FilterState f = KeyFilter(kKanji);
    f.directOn = 1;
    f.directNo = 0;
    EXPECT_TRUE(Passes(f, kKanjiWord, "", FlagDirect));
    EXPECT_FALSE(Passes(f, kKanjiWord, "", FlagEveryTime));
    EXPECT_FALSE(Passes(f, "abc", "", FlagDirect));
}

TEST(SearchPredicate, KeyOrRubyContainsTheText) {
    TestEntry e(kKanjiWord, kHiraganaKa + "\x82\xF1\x82\xB6", 0);  // 漢字 かんじ
    struct Case {
        SearchText search;
        bool shown;
    } const cases[] = {
        {{""}, true},                       // no text asks for nothing
        {{kKanji}, true},                   // in the key
        {{kHiraganaKa}, true},              // in the ruby
        {{kKanjiWord + kHiraganaKa}, false},  // across both is not in either
        {{kLetters}, false},
        {{"A"}, false},                     // never at a second byte
        {{"", false}, false},               // a text without Shift-JIS form matches nothing
        {{kKanji, false}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(SearchPasses(c.search, e.entry), c.shown) << c.search.text;
    TestEntry katakana(kKatakanaA, "", 0);
    EXPECT_FALSE(SearchPasses(SearchText{"A"}, katakana.entry));
    EXPECT_TRUE(SearchPasses(SearchText{kKatakanaA}, katakana.entry));
}

// A longer text that holds the shorter one can only cut the rows down; any
// other change may bring rows back.
TEST(SearchPredicate, WhichTextsOnlyNarrow) {
    struct Case {
        SearchText wider, narrower;
        bool narrows;
    } const cases[] = {
        {{""}, {kKanji}, true},
        {{kKanji}, {kKanjiWord}, true},
        {{kKanji}, {kSubtitle}, true},
        {{kKanjiWord}, {kKanji}, false},  // shorter: wider
        {{kKanji}, {kLetters}, true},     // 文字列 holds 字
        {{kKanji}, {kHiraganaKa}, false},
        {{"A"}, {kKatakanaA}, false},     // 'A' is only ア's second byte
        {{kKanji}, {"", false}, true},    // nothing passes an unmatchable text
        {{"", false}, {""}, false},
        {{kKanji}, {kKanji}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchNarrows(c.wider, c.narrower), c.narrows) << c.wider.text << " -> " << c.narrower.text;
}

}  // namespace
