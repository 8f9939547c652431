#include "notation/notation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "notation_reference.h"
#include "notation_set_scope.h"
#include "sjis_text.h"
#include "text/codepage.h"
#include "text/sjis.h"

namespace {

// Readable form of a Shift-JIS text for failure messages.
std::string Shown(std::string_view sjis) {
    std::string utf8;
    SjisToUtf8(sjis, utf8);
    return utf8;
}

// Runs the measuring call, the writing call into a buffer with a guard zone
// and the string form, expects all three to agree and returns the result.
std::string FormatEveryWay(NotationKind kind, const std::string& key, const std::string& annotation) {
    size_t measured = FormatNotation(kind, nullptr, key.c_str(), annotation.c_str());
    std::string buffer(measured + 8, '\x7F');
    size_t written = FormatNotation(kind, buffer.data(), key.c_str(), annotation.c_str());
    EXPECT_EQ(written, measured);
    EXPECT_EQ(buffer[measured], '\0');
    EXPECT_EQ(buffer.substr(measured + 1), std::string(7, '\x7F')) << "wrote past the measured length";
    std::string result = buffer.substr(0, measured);
    EXPECT_EQ(FormatNotationString(kind, key, annotation), result);
    return result;
}

// Texts in UTF-8, formatted as their Shift-JIS form.
struct Example {
    bool html;
    NotationKind kind;
    const char* key;
    const char* annotation;
    const char* expected;
};

const Example kExamples[] = {
    {false, KindRuby, "東京", "とうきょう", "東京《とうきょう》"},
    {false, KindRuby, "読む", "よむ", "読《よ》む"},
    {false, KindRuby, "日の出", "ひので", "日《ひ》の出《で》"},
    {false, KindRuby, "お茶", "おちゃ", "お茶《ちゃ》"},
    {false, KindRuby, "取り扱い", "とりあつかい", "取《と》り扱《あつか》い"},
    {false, KindRuby, "申し込み書", "もうしこみしょ", "申《もう》し込《こ》み書《しょ》"},
    {false, KindRuby, "一つ一つ", "ひとつひとつ", "一《ひと》つ一《ひと》つ"},
    {false, KindRuby, "野の花", "ののはな", "野《の》の花《はな》"},
    {false, KindRuby, "読む", "よみ", "｜読む《よみ》"},
    {false, KindRuby, "東京へ", "とうきょう", "｜東京へ《とうきょう》"},
    {false, KindRuby, "カタカナ", "かたかな", "｜カタカナ《かたかな》"},
    {false, KindRuby, "a b", "えーびー", "｜a b《えーびー》"},
    // Without the text before, only a base all of the kanji class goes without ｜.
    {false, KindRuby, " ab", "えーびー", "｜ ab《えーびー》"},
    {false, KindRuby, "漢か字", "かんじか", "漢《》か字《んじか》"},
    {false, KindRuby, "ひらがな", "ひらがな", "ひらがな《》"},
    {false, KindRuby, "", "", "《》"},
    {false, KindRuby, "", "かな", "《かな》"},
    {false, KindRuby, "おか", "おかし", "おか《し》"},
    {false, KindRuby, "読む", "よむよ", "読《よ》む《よ》"},
    {true, KindRuby, "読む", "よむ", "<ruby><rb>読</rb><rp>（</rp><rt>よ</rt><rp>）</rp></ruby>む"},
    {false, KindSideDots, "東京", "丸傍点", "東京［＃「東京」に丸傍点］"},
    {true, KindSideDots, "東京", "丸傍点", "<b>東京</b>"},
    {false, KindNote, "東京", "「%K」に「ママ」の注記", "東京［＃「東京」に「ママ」の注記］"},
    {false, KindNote, "東京", "100%%", "東京［＃100%］"},
    {false, KindNote, "東京", "改ページ", "東京\r\n［＃改ページ］"},
    {true, KindNote, "東京", "改ページ", "東京<!-- 改ページ -->"},
    // Edge cases.
    {false, KindRuby, "abc", "えー", "｜abc《えー》"},
    {false, KindRuby, "読み", "", "｜読み《》"},
    {false, KindRuby, "ab ", "えー", "｜ab 《えー》"},
    {false, KindRuby, "漢カ字", "かんかじ", "｜漢カ字《かんかじ》"},
    {false, KindRuby, "東京、大阪。", "とうきょう、おおさか。", "東京《とうきょう》、大阪《おおさか》。"},
    {false, KindRuby, "お茶", "ちゃ", "｜お茶《ちゃ》"},
    {false, KindRuby, "の花", "はなの", "｜の花《はなの》"},
    // A later occurrence closer to the base's weight must still be tried.
    {false, KindRuby, "字ののaaのの", "ののの", "字《の》ののaa《》のの"},
    {true, KindRuby, "東京へ", "とうきょう", "<ruby><rb>東京へ</rb><rp>（</rp><rt>とうきょう</rt><rp>）</rp></ruby>"},
    {true, KindRuby, "お茶", "おちゃ", "お<ruby><rb>茶</rb><rp>（</rp><rt>ちゃ</rt><rp>）</rp></ruby>"},
    {true, KindRuby, "", "", "<ruby><rb></rb><rp>（</rp><rt></rt><rp>）</rp></ruby>"},
    {false, KindSideLines, "東京", "波線", "東京［＃「東京」に波線］"},
    {true, KindSideLines, "東京", "波線", "<u>東京</u>"},
    {false, KindSideDots, "読む", "", "読む［＃「読む」に］"},
    {false, KindNote, "東京", "50%", "東京［＃50%］"},
    {false, KindNote, "東京", "%漢%", "東京［＃%漢%］"},
    {false, KindNote, "東京", "%%K", "東京［＃%K］"},
    {false, KindNote, "東京", "%%%K", "東京［＃%東京］"},
    {false, KindNote, "東京", "%k%a%", "東京［＃%k%a%］"},
    {false, KindNote, "%K", "%K", "%K［＃%K］"},
    {false, KindNote, "%%", "%K%%", "%%［＃%%%］"},
    {false, KindNote, "東京", "", "東京［＃］"},
    {true, KindNote, "%K", "%K %%", "%K<!-- %K % -->"},
    {false, KindSideDots, "%K", "%K", "%K［＃「%K」に%K］"},
};

TEST(Notation, ExamplesAndEdgeCases) {
    for (const Example& e : kExamples) {
        NotationSetScope set(e.html);
        SCOPED_TRACE(std::string(e.key) + " / " + e.annotation + (e.html ? " (HTML)" : ""));
        EXPECT_EQ(Shown(FormatEveryWay(e.kind, Sjis(e.key), Sjis(e.annotation))), e.expected);
    }
}

TEST(Notation, AbsentTextsCountAsEmpty) {
    const std::string key = Sjis("読み");
    char withNull[32];
    char withEmpty[32];
    for (NotationKind kind : {KindRuby, KindSideDots, KindSideLines, KindNote}) {
        size_t n = FormatNotation(kind, withNull, key.c_str(), nullptr);
        EXPECT_EQ(FormatNotation(kind, nullptr, key.c_str(), nullptr), n);
        EXPECT_EQ(FormatNotation(kind, withEmpty, key.c_str(), ""), n);
        EXPECT_STREQ(withNull, withEmpty);
    }
    EXPECT_EQ(FormatNotation(KindRuby, withNull, nullptr, nullptr), 4u);
    EXPECT_EQ(withNull, Sjis("《》"));
}

TEST(Notation, KindTable) {
    EXPECT_FALSE(IsNotationKind(KindRuby - 1));
    EXPECT_FALSE(IsNotationKind(KindNote + 1));
    const struct {
        NotationKind kind;
        const char* name;
        int plainAnnotationUses, htmlAnnotationUses;
    } rows[] = {
        {KindRuby, "ルビ", 1, 1},
        {KindSideDots, "傍点", 1, 0},
        {KindSideLines, "傍線", 1, 0},
        {KindNote, "注記", 1, 1},
    };
    for (const auto& row : rows) {
        EXPECT_TRUE(IsNotationKind(row.kind));
        EXPECT_EQ(NotationKindName(row.kind), Sjis(row.name));
        EXPECT_EQ(ActiveNotationFormat(row.kind).annotationUses, row.plainAnnotationUses);
        NotationSetScope html(true);
        EXPECT_EQ(ActiveNotationFormat(row.kind).annotationUses, row.htmlAnnotationUses);
        EXPECT_STREQ(ActiveNotationFormat(row.kind).alternateForm, "");
    }
    EXPECT_STREQ(NotationKindName(static_cast<NotationKind>(0)), "");
}

// ---------------------------------------------------------------------------
// The exhaustive search of notation_reference.h, with classifiers of its own.

std::string ReferenceRuby(std::string_view key, std::string_view reading) { return notation_reference::Ruby(key, reading); }

TEST(Notation, ReferenceAgreesWithWorkedRubyExamples) {
    // The reference itself must give the worked results, or comparing with it proves nothing.
    for (const Example& e : kExamples) {
        if (!e.html && e.kind == KindRuby) {
            EXPECT_EQ(Shown(ReferenceRuby(Sjis(e.key), Sjis(e.annotation))), e.expected);
        }
    }
}

// Every edge of the character classes, each in a key where it alone decides
// the result: narrowing a class, or widening it over its neighbours, changes
// a row. The program and the reference must both give them.
struct ClassEdge {
    const char* before;  // the text before the key on its line; null: not known
    std::string key, reading, expected;  // Shift-JIS
};

std::vector<ClassEdge> ClassEdgeExamples() {
    return {
        {nullptr, Sjis("亜ぁ"), Sjis("あぁ"), Sjis("亜《あ》ぁ")},                      // ぁ 0x829F, first hiragana, separates
        {nullptr, Sjis("読んだ"), Sjis("よんだ"), Sjis("読《よ》んだ")},                 // ん 0x82F1, last hiragana
        {"漢", Sjis("ァ"), Sjis("あ"), Sjis("ァ《あ》")},                               // ァ 0x8340, first katakana
        {"ア", Sjis("ァ"), Sjis("あ"), Sjis("｜ァ《あ》")},                             // ... of the class of ア
        {nullptr, Sjis("ァ"), Sjis("あ"), Sjis("｜ァ《あ》")},                          // not known: no kanji, ｜
        {"漢", Sjis("ヴ"), Sjis("ぶ"), Sjis("ヴ《ぶ》")},                               // ヴ 0x8394
        {"漢", Sjis("三ヵ国"), Sjis("さんかこく"), Sjis("｜三ヵ国《さんかこく》")},     // ヵ 0x8395 is katakana
        {nullptr, Sjis("一ヶ月"), Sjis("いっかげつ"), Sjis("一ヶ月《いっかげつ》")},    // ヶ 0x8396 reads as a kanji
        {"漢", Sjis("ー"), Sjis("ちょうおん"), Sjis("ー《ちょうおん》")},               // ー 0x815B is katakana
        {"ア", Sjis("ー"), Sjis("ちょうおん"), Sjis("｜ー《ちょうおん》")},
        {nullptr, Sjis("人々"), Sjis("ひとびと"), Sjis("人々《ひとびと》")},             // 々 0x8158 reads as a kanji
        {nullptr, Sjis("〆切"), Sjis("しめきり"), Sjis("〆切《しめきり》")},             // 〆 0x8159
        {"※", Sjis("字"), Sjis("じ"), Sjis("｜字《じ》")},                              // ※ 0x81A6 stands for a kanji
        // The iteration marks ゝ ゞ are hiragana (and separate), ヽ ヾ katakana.
        {nullptr, Sjis("こゝろ"), Sjis("こころ"), Sjis("｜こゝろ《こころ》")},
        {"心", Sjis("こゝろ"), Sjis("こころ"), Sjis("こゝろ《こころ》")},
        {nullptr, Sjis("いすゞ"), Sjis("いすず"), Sjis("｜いすゞ《いすず》")},
        {nullptr, Sjis("学問のすゝめ"), Sjis("がくもんのすゝめ"), Sjis("学問《がくもん》のすゝめ")},
        {"漢", Sjis("ヽヾ"), Sjis("かが"), Sjis("ヽヾ《かが》")},
        {"ア", Sjis("ヽヾ"), Sjis("かが"), Sjis("｜ヽヾ《かが》")},
        // Letters and digits: full-width with Greek and Cyrillic, half-width apart.
        {"漢", Sjis("ＣＤ"), Sjis("しーでぃー"), Sjis("ＣＤ《しーでぃー》")},
        {"Ａ", Sjis("ＣＤ"), Sjis("しーでぃー"), Sjis("｜ＣＤ《しーでぃー》")},
        {"α", Sjis("Ｘ"), Sjis("えっくす"), Sjis("｜Ｘ《えっくす》")},
        {"Ａ", Sjis("cd"), Sjis("しーでぃー"), Sjis("cd《しーでぃー》")},
        {"a", Sjis("cd"), Sjis("しーでぃー"), Sjis("｜cd《しーでぃー》")},
        // Codes just outside the ranges: the one below ぁ does not separate, the
        // one above ヶ is of no class.
        {nullptr, Sjis("漢") + "\x82\x9E", Sjis("か") + "\x82\x9E", Sjis("｜漢") + "\x82\x9E" + Sjis("《か") + "\x82\x9E" + Sjis("》")},
        {nullptr, Sjis("漢") + "\x82\xF2", Sjis("か") + "\x82\xF2", Sjis("｜漢") + "\x82\xF2" + Sjis("《か") + "\x82\xF2" + Sjis("》")},
        {"漢", "\x83\x97", Sjis("か"), Sjis("｜") + "\x83\x97" + Sjis("《か》")},
        // 髙 0xFBFC, at the top of both byte ranges: read as two bytes, its
        // second byte would take the lead of い and hide the separator.
        {nullptr, "\xFB\xFC" + Sjis("い"), Sjis("たかい"), "\xFB\xFC" + Sjis("《たか》い")},  // 髙い → 髙《たか》い
        // 﨑 0xFAB1 weighs 4 like any kanji: with 2 the tie below would go to
        // the left occurrence, 﨑《あ》の子《ののあ》.
        {nullptr, "\xFA\xB1" + Sjis("の子"), Sjis("あのののあ"), "\xFA\xB1" + Sjis("《あの》の子《のあ》")},  // 﨑の子
    };
}

// What stands before a key for the reference: its own class of the last character.
notation_reference::Before ReferenceBefore(const char* before) {
    if (!before) return {};
    std::string text = Sjis(before);
    size_t last = 0;
    for (size_t i = 0; i < text.size(); i += SjisCharLength(text, i)) last = i;
    return {notation_reference::Before::Run,
            text.empty() ? notation_reference::Cls::Other
                         : notation_reference::ClassOf(notation_reference::CharCode(text, last))};
}

NotationContext BeforeContext(const char* before) {
    NotationContext context;
    if (before) {
        context.beforeKnown = true;
        context.before = Sjis(before);
    }
    return context;
}

TEST(Notation, CharacterClassEdges) {
    for (const ClassEdge& e : ClassEdgeExamples()) {
        SCOPED_TRACE(std::string(e.before ? e.before : "(unknown)") + " | " + Shown(e.key) + " / " + Shown(e.reading));
        EXPECT_EQ(Shown(FormatNotationString(KindRuby, e.key, e.reading, BeforeContext(e.before))), Shown(e.expected));
        EXPECT_EQ(Shown(notation_reference::Ruby(e.key, e.reading, ReferenceBefore(e.before))), Shown(e.expected));
    }
}

// ---------------------------------------------------------------------------
// Random texts over a small alphabet in which kana recur.

const char* const kKeyAlphabet[] = {
    "\x8A\xBF", "\x8E\x9A", "\x93\xFA",  // 漢 字 日 (字 has a trail byte that looks like a lead byte)
    "\x82\xCC", "\x82\xA9", "\x82\xB5",  // の か し
    "\x83\x4A", "\x83\x4B",              // カ ガ (the latter's second byte is 'K')
    "\x81\x41", "\x81\x42",              // 、 。
    " ", "a", "%", "K",
};
const char* const kReadingAlphabet[] = {
    "\x82\xCC", "\x82\xCC", "\x82\xA9", "\x82\xA9", "\x82\xB5", "\x82\xE6",  // の の か か し よ
    "\x83\x4A", "\x81\x41", "\x81\x42", " ", "a", "%", "K", "%",             // カ 、 。
};
// Characters a result may hold besides single bytes below 0x80: the
// alphabets' and the forms'.
const char* const kFormCharacters[] = {
    "\x81\x62", "\x81\x73", "\x81\x74", "\x81\x6D", "\x81\x94", "\x81\x75",  // ｜ 《 》 ［ ＃ 「
    "\x81\x76", "\x81\x6E", "\x82\xC9", "\x81\x69", "\x81\x6A",              // 」 ］ に （ ）
};

template <size_t N>
std::string RandomText(std::mt19937& rng, const char* const (&alphabet)[N], size_t maxChars) {
    std::string text;
    size_t count = std::uniform_int_distribution<size_t>(0, maxChars)(rng);
    for (size_t i = 0; i < count; ++i) text += alphabet[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
    return text;
}

bool IsKnownCharacter(std::string_view c) {
    if (c.size() == 1) return static_cast<unsigned char>(c[0]) < 0x80;
    for (const char* known : kKeyAlphabet)
        if (c == known) return true;
    for (const char* known : kReadingAlphabet)
        if (c == known) return true;
    for (const char* known : kFormCharacters)
        if (c == known) return true;
    return false;
}

// Every character of the result is whole: cutting one apart would leave a
// stray byte or pair the halves of two characters.
void ExpectWholeCharacters(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t n = SjisCharLength(text, i);
        EXPECT_TRUE(IsKnownCharacter(text.substr(i, n))) << "split character at byte " << i << " of " << Shown(text);
        i += n;
    }
}

// A plain-text ruby without its "｜" and its readings in 《》 is the key again.
std::string BaseText(std::string_view ruby) {
    std::string base;
    bool inReading = false;
    for (size_t i = 0; i < ruby.size();) {
        size_t n = SjisCharLength(ruby, i);
        std::string_view c = ruby.substr(i, n);
        if (c == "\x81\x73") inReading = true;          // 《
        else if (c == "\x81\x74") inReading = false;    // 》
        else if (!inReading && c != "\x81\x62") base += c;  // ｜
        i += n;
    }
    return base;
}

TEST(Notation, RandomTextsMeasureWriteAndMatchTheExhaustiveSearch) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 3000; ++round) {
        std::string key = RandomText(rng, kKeyAlphabet, 6);
        std::string reading = RandomText(rng, kReadingAlphabet, 8);
        SCOPED_TRACE(Shown(key) + " / " + Shown(reading));
        for (bool html : {false, true}) {
            NotationSetScope set(html);
            for (NotationKind kind : {KindRuby, KindSideDots, KindSideLines, KindNote})
                ExpectWholeCharacters(FormatEveryWay(kind, key, reading));
        }
        std::string ruby = FormatNotationString(KindRuby, key, reading);
        EXPECT_EQ(Shown(ruby), Shown(ReferenceRuby(key, reading)));
        EXPECT_EQ(Shown(BaseText(ruby)), Shown(key));
        if (HasFailure()) break;
    }
}

TEST(Notation, LongerKanaChainsMatchTheExhaustiveSearch) {
    // Few characters, so that separator runs recur and many alignments tie.
    const char* const keyChars[] = {"\x8A\xBF", "a", "\x82\xCC", "\x82\xA9"};  // 漢 a の か
    const char* const readingChars[] = {"\x82\xCC", "\x82\xA9", "\x82\xF1"};  // の か ん
    std::mt19937 rng(7);
    for (int round = 0; round < 1000; ++round) {
        std::string key = RandomText(rng, keyChars, 9);
        std::string reading = RandomText(rng, readingChars, 10);
        SCOPED_TRACE(Shown(key) + " / " + Shown(reading));
        EXPECT_EQ(Shown(FormatEveryWay(KindRuby, key, reading)), Shown(ReferenceRuby(key, reading)));
        if (HasFailure()) break;
    }
}

TEST(Notation, ArbitraryBytesAreMeasuredExactly) {
    // Lone lead bytes, stray trail bytes and lead bytes before the forms' own
    // characters: the result may be odd, but measuring and writing must agree.
    std::mt19937 rng(99);
    const unsigned char interesting[] = {0x81, 0x82, 0x9F, 0xE0, 0xFC, 0x40, 0x7E, 0x80,
                                         0xCC, 0x73, 0x25, 0x4B, 0x20, 0x41, 0xFD, 0xFF};
    for (int round = 0; round < 2000; ++round) {
        std::string texts[2];
        for (std::string& text : texts) {
            size_t length = std::uniform_int_distribution<size_t>(0, 24)(rng);
            for (size_t i = 0; i < length; ++i) {
                unsigned char b = rng() % 3 == 0 ? static_cast<unsigned char>(1 + rng() % 255)
                                                 : interesting[rng() % sizeof interesting];
                text += static_cast<char>(b);
            }
        }
        for (bool html : {false, true}) {
            NotationSetScope set(html);
            for (NotationKind kind : {KindRuby, KindSideDots, KindSideLines, KindNote})
                FormatEveryWay(kind, texts[0], texts[1]);
        }
        if (HasFailure()) break;
    }
}

TEST(Notation, LongKeysWithRecurringKanaFinish) {
    // Far beyond the longest key the program passes: kanji and の alternating
    // against a reading made mostly of の.
    std::string key, reading;
    for (int i = 0; i < 250; ++i) key += "\x8A\xBF\x82\xCC";               // 漢の
    for (int i = 0; i < 400; ++i) reading += i % 5 ? "\x82\xCC" : "\x82\xA9";  // のののの か
    std::string ruby = FormatEveryWay(KindRuby, key, reading);
    EXPECT_EQ(BaseText(ruby), key);
    ExpectWholeCharacters(ruby);
}

TEST(Notation, ConcurrentCallsGiveTheSameResults) {
    std::mt19937 rng(5);
    struct Case {
        NotationKind kind;
        std::string key, reading, expected;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 300; ++i) {
        Case c{i % 2 ? KindRuby : KindNote, RandomText(rng, kKeyAlphabet, 12), RandomText(rng, kReadingAlphabet, 16), {}};
        c.expected = FormatNotationString(c.kind, c.key, c.reading);
        cases.push_back(std::move(c));
    }
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int pass = 0; pass < 5; ++pass)
                for (size_t i = 0; i < cases.size(); ++i) {
                    const Case& c = cases[(i + t * 37) % cases.size()];
                    std::vector<char> buffer(FormatNotation(c.kind, nullptr, c.key.c_str(), c.reading.c_str()) + 1);
                    FormatNotation(c.kind, buffer.data(), c.key.c_str(), c.reading.c_str());
                    if (c.expected != buffer.data()) ++mismatches;
                }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
