// The formatter with what it knows of the text around the key: "｜" where a
// reader would not find the base by itself, notes where readers apply them,
// quotes of the key as read, left-side styles and HTML escaping. Results are
// checked the way readers of the notation take them apart.
#include "notation/notation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "notation/notation_reader.h"
#include "notation/note_place.h"
#include "notation_reference.h"
#include "notation_set_scope.h"
#include "sjis_text.h"
#include "text/sjis.h"

namespace {

// The measuring call, the writing call and the string form must agree.
std::string Format(NotationKind kind, const std::string& key, const std::string& annotation,
                   const NotationContext& context) {
    size_t measured = FormatNotation(kind, nullptr, key.c_str(), annotation.c_str(), context);
    std::string buffer(measured + 4, '\x7F');
    EXPECT_EQ(FormatNotation(kind, buffer.data(), key.c_str(), annotation.c_str(), context), measured);
    EXPECT_EQ(buffer.substr(measured), std::string("\0\x7F\x7F\x7F", 4));
    std::string result = buffer.substr(0, measured);
    EXPECT_EQ(FormatNotationString(kind, key, annotation, context), result);
    return result;
}

NotationContext Around(const std::string& before, const std::string& after) {
    NotationContext context;
    context.beforeKnown = true;
    context.before = before;
    context.afterKnown = true;
    context.after = after;
    return context;
}

// Rubies a reader finds, as "base/reading" items.
std::vector<std::string> RubiesOf(std::string_view line) {
    std::vector<std::string> found;
    for (const RubyAsRead& ruby : ReadRubies(line)) found.push_back(Utf8(ruby.base) + "/" + Utf8(ruby.reading));
    return found;
}

// A line of a text with the selection in [ ], the reading a user gives it,
// the line after the conversion and the rubies a reader finds in it.
struct Sentence {
    const char* line;
    const char* reading;
    const char* converted;
    std::vector<const char*> rubies;
};

// Lines from public-domain texts (and a few built the same way for the
// cases they lack), with the word a typist would select.
const Sentence kSentences[] = {
    {"福沢諭吉[記]", "しるす", "福沢諭吉｜記《しるす》", {"記/しるす"}},
    {"今日は[漢字]", "かんじ", "今日は漢字《かんじ》", {"漢字/かんじ"}},
    {"[漢字]", "かんじ", "漢字《かんじ》", {"漢字/かんじ"}},
    {"ある日の[暮方]の事である。", "くれがた", "ある日の暮方《くれがた》の事である。", {"暮方/くれがた"}},
    {"一人の[下人]が、羅生門の下で雨やみを待っていた。", "げにん", "一人の下人《げにん》が、羅生門の下で雨やみを待っていた。",
     {"下人/げにん"}},
    {"一人の下人が、[羅生門]の下で雨やみを待っていた。", "らしょうもん",
     "一人の下人が、羅生門《らしょうもん》の下で雨やみを待っていた。", {"羅生門/らしょうもん"}},
    {"[吾輩]は猫である。", "わがはい", "吾輩《わがはい》は猫である。", {"吾輩/わがはい"}},
    {"どこで生れたかとんと[見当]がつかぬ。", "けんとう", "どこで生れたかとんと見当《けんとう》がつかぬ。", {"見当/けんとう"}},
    {"[親譲り]の無鉄砲で小供の時から損ばかりしている。", "おやゆずり",
     "親譲《おやゆず》りの無鉄砲で小供の時から損ばかりしている。", {"親譲/おやゆず"}},
    {"親譲りの無鉄砲で[小供]の時から", "こども", "親譲りの無鉄砲で小供《こども》の時から", {"小供/こども"}},
    {"メロスは[激怒]した。", "げきど", "メロスは激怒《げきど》した。", {"激怒/げきど"}},
    {"必ず、かの[邪智暴虐]の王を除かなければならぬ", "じゃちぼうぎゃく",
     "必ず、かの邪智暴虐《じゃちぼうぎゃく》の王を除かなければならぬ", {"邪智暴虐/じゃちぼうぎゃく"}},
    {"[メロス]には政治がわからぬ。", "めろす", "メロス《めろす》には政治がわからぬ。", {"メロス/めろす"}},
    {"人の下に人を[造らず]と云えり。", "つくらず", "人の下に人を造《つく》らずと云えり。", {"造/つく"}},
    {"天は[人の上]に人を造らず", "ひとのうえ", "天は人《ひと》の上《うえ》に人を造らず", {"人/ひと", "上/うえ"}},
    // After a kanji the base needs its bar, whatever the key.
    {"一身[独立]して一国独立する", "どくりつ", "一身｜独立《どくりつ》して一国独立する", {"独立/どくりつ"}},
    {"先祖[代々]の墓", "だいだい", "先祖｜代々《だいだい》の墓", {"代々/だいだい"}},
    {"明治[元年]", "がんねん", "明治｜元年《がんねん》", {"元年/がんねん"}},
    {"物[語る]", "かたる", "物｜語《かた》る", {"語/かた"}},
    // Katakana read as a run of their own: after a kanji alone, after katakana with a bar.
    {"銀河[ステーション]", "すてーしょん", "銀河ステーション《すてーしょん》", {"ステーション/すてーしょん"}},
    {"ウイスキー[ソーダ]", "そーだ", "ウイスキー｜ソーダ《そーだ》", {"ソーダ/そーだ"}},
    // A key that mixes classes keeps its whole base.
    {"[第２次世界大戦]の後", "だいにじせかいたいせん", "｜第２次世界大戦《だいにじせかいたいせん》の後",
     {"第２次世界大戦/だいにじせかいたいせん"}},
    {"その[Ｘ線]は", "えっくすせん", "その｜Ｘ線《えっくすせん》は", {"Ｘ線/えっくすせん"}},
    {"[３人]で行く", "さんにん", "｜３人《さんにん》で行く", {"３人/さんにん"}},
    {"[α線]", "あるふぁせん", "｜α線《あるふぁせん》", {"α線/あるふぁせん"}},
    {"大型[ＣＤ盤]", "しーでぃーばん", "大型｜ＣＤ盤《しーでぃーばん》", {"ＣＤ盤/しーでぃーばん"}},
    {"[東西・南北]に", "とうざい・なんぼく", "｜東西・南北《とうざい・なんぼく》に", {"東西・南北/とうざい・なんぼく"}},
    // Iteration marks belong to the kana.
    {"[こゝろ]", "こころ", "こゝろ《こころ》", {"こゝろ/こころ"}},
    {"漱石の[こゝろ]", "こころ", "漱石の｜こゝろ《こころ》", {"こゝろ/こころ"}},
    {"[いすゞ]の車", "いすず", "いすゞ《いすず》の車", {"いすゞ/いすず"}},
    // What readers do not count as part of a run: a ruby, a note, a line break.
    {"東京《とうきょう》[駅]", "えき", "東京《とうきょう》駅《えき》", {"東京/とうきょう", "駅/えき"}},
    {"［＃ここから２字下げ］[本文]", "ほんぶん", "［＃ここから２字下げ］本文《ほんぶん》", {"本文/ほんぶん"}},
    {"前の行\n[漢字]", "かんじ", "前の行\n漢字《かんじ》", {"漢字/かんじ"}},
    // A "※［＃…］" note stands for a kanji; an open "｜" would take the text after it.
    {"※［＃「てへん＋劣」、第3水準1-84-77］[字]", "じ", "※［＃「てへん＋劣」、第3水準1-84-77］｜字《じ》", {"字/じ"}},
    {"｜東京[駅]", "えき", "｜東京｜駅《えき》", {"駅/えき"}},
    // A "｜" typed right before the selection marks the start already.
    {"福沢諭吉｜[記]", "しるす", "福沢諭吉｜記《しるす》", {"記/しるす"}},
    {"その｜[Ｘ線]は", "えっくすせん", "その｜Ｘ線《えっくすせん》は", {"Ｘ線/えっくすせん"}},
};

TEST(NotationContext, RealSentencesReadBackAsMeant) {
    for (const Sentence& s : kSentences) {
        std::string line = Sjis(s.line);
        // Searched by characters: the second byte of ー is '['.
        size_t open = SjisFind(line, "[");
        size_t close = SjisFind(line, "]");
        ASSERT_TRUE(open != std::string::npos && close != std::string::npos) << s.line;
        std::string before = line.substr(0, open);
        std::string key = line.substr(open + 1, close - open - 1);
        std::string after = line.substr(close + 1);
        // The formatter gets the before-text of the key's own line.
        size_t lineStart = before.rfind('\n');
        std::string sameLine = lineStart == std::string::npos ? before : before.substr(lineStart + 1);
        std::string converted = before + Format(KindRuby, key, Sjis(s.reading), Around(sameLine, after)) + after;
        SCOPED_TRACE(s.line);
        EXPECT_EQ(Utf8(converted), s.converted);
        std::vector<std::string> expected(s.rubies.begin(), s.rubies.end());
        EXPECT_EQ(RubiesOf(converted), expected);
        EXPECT_EQ(Utf8(TextAsRead(converted)), Utf8(TextAsRead(before + key + after)));
    }
}

TEST(NotationContext, UnknownTextBeforeFollowsTheRule) {
    const struct {
        BarRule rule;
        const char* key;
        const char* reading;
        const char* expected;
    } cases[] = {
        {BarRule::Needed, "記", "しるす", "記《しるす》"},
        {BarRule::Needed, "カタカナ", "かたかな", "｜カタカナ《かたかな》"},
        {BarRule::Needed, "読む", "よむ", "読《よ》む"},
        {BarRule::Needed, "３人", "さんにん", "｜３人《さんにん》"},
        {BarRule::Always, "記", "しるす", "｜記《しるす》"},
        {BarRule::Always, "読む", "よむ", "｜読《よ》む"},
        // Only the first base is unknown; later ones follow the key's own kana.
        {BarRule::Always, "取り扱い", "とりあつかい", "｜取《と》り扱《あつか》い"},
        {BarRule::Always, "お茶", "おちゃ", "お茶《ちゃ》"},
        {BarRule::Always, "", "かな", "《かな》"},
    };
    for (const auto& c : cases) {
        NotationContext context;
        context.unknownBefore = c.rule;
        EXPECT_EQ(Utf8(Format(KindRuby, Sjis(c.key), Sjis(c.reading), context)), c.expected) << c.key;
    }
}

// Random keys after random text: whatever stands before, the reader must find
// each base exactly where the formatter meant it (as if every base had its
// bar) and read the line as the text it was.
TEST(NotationContext, RandomKeysReadBackAfterAnyTextBefore) {
    const char* const alphabet[] = {"漢", "字", "日", "の", "か", "し", "ゝ", "カ", "ー", "ヽ",
                                    "Ａ", "３", "a", "7", "、", "・", " "};
    std::vector<std::string> chars;
    for (const char* c : alphabet) chars.push_back(Sjis(c));
    std::mt19937 rng(1812);
    auto text = [&](size_t most) {
        std::string t;
        for (size_t n = std::uniform_int_distribution<size_t>(0, most)(rng); n > 0; --n)
            t += chars[std::uniform_int_distribution<size_t>(0, chars.size() - 1)(rng)];
        return t;
    };
    int checked = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string before = text(3), key = text(5), reading = text(6);
        std::string intended = notation_reference::Ruby(key, reading, {notation_reference::Before::EveryBase});
        std::vector<RubyAsRead> meant = ReadRubies(intended);
        // Pieces without a base of their own (読《よ》む《よ》) mean nothing definite.
        bool definite = !meant.empty();
        for (const RubyAsRead& r : meant) definite = definite && r.barred;
        std::string result = Format(KindRuby, key, reading, Around(before, ""));
        SCOPED_TRACE(Utf8(before) + " | " + Utf8(key) + " / " + Utf8(reading) + " -> " + Utf8(result));
        notation_reference::Before run{notation_reference::Before::Run, notation_reference::Cls::Other};
        if (!before.empty()) {
            size_t last = 0;
            for (size_t i = 0; i < before.size(); i += SjisCharLength(before, i)) last = i;
            run.run = notation_reference::ClassOf(SjisCharCode(before, last));
        }
        EXPECT_EQ(Utf8(result), Utf8(notation_reference::Ruby(key, reading, run)));
        EXPECT_EQ(Utf8(TextAsRead(before + result)), Utf8(before + key));
        if (definite) {
            ++checked;
            std::vector<std::string> want, got;
            for (const RubyAsRead& r : meant) want.push_back(Utf8(r.base) + "/" + Utf8(r.reading));
            EXPECT_EQ(RubiesOf(before + result), want);
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(checked, 1000);
}

TEST(NotationContext, NotesGoWhereReadersApplyThem) {
    const struct {
        const char* note;
        const char* before;  // null: not known
        const char* after;
        const char* key;
        const char* expected;
    } cases[] = {
        {"地付き", "", "", "（この日記終り）", "［＃地付き］（この日記終り）"},
        {"地から１字上げ", "", "", "明治三十年", "［＃地から１字上げ］明治三十年"},
        {"地から１０字上げ", nullptr, nullptr, "某", "［＃地から１０字上げ］某"},
        {"ここから１字下げ", "", "", "本文", "［＃ここから１字下げ］\r\n本文"},
        {"ここから１字下げ", "序", "", "本文", "\r\n［＃ここから１字下げ］\r\n本文"},
        {"ここから１字下げ", nullptr, nullptr, "", "［＃ここから１字下げ］"},
        {"ここで字下げ終わり", "", "", "終", "終\r\n［＃ここで字下げ終わり］"},
        {"ここで字下げ終わり", "", "。", "終", "終\r\n［＃ここで字下げ終わり］\r\n"},
        {"改ページ", "", "", "", "［＃改ページ］"},
        {"改ページ", "あ", "", "", "\r\n［＃改ページ］"},
        {"改ページ", "", "い", "", "［＃改ページ］\r\n"},
        {"改丁", nullptr, nullptr, "了", "了\r\n［＃改丁］"},
        {"改段", nullptr, nullptr, "了", "了\r\n［＃改段］"},
        {"「%K」に「ママ」の注記", "", "", "来《き》た", "来《き》た［＃「来た」に「ママ」の注記］"},
        // A mark at the start of an entry says where its note goes.
        {"<底本では欠字", "", "", "某", "［＃底本では欠字］某"},
        {"<<ここで太字終わり", "文", "", "某", "\r\n［＃ここで太字終わり］\r\n某"},
        {">>地付き", "", "", "某", "某\r\n［＃地付き］"},
        {">改ページ", "", "", "某", "某［＃改ページ］"},
        // Not quite the names that have a place of their own.
        {"地から字上げ", "", "", "某", "某［＃地から字上げ］"},
        {"地からＡ字上げ", "", "", "某", "某［＃地からＡ字上げ］"},
        {"ここで字下げ", "", "", "某", "某［＃ここで字下げ］"},
    };
    for (const auto& c : cases) {
        NotationContext context;
        if (c.before) {
            context.beforeKnown = true;
            context.before = Sjis(c.before);
        }
        if (c.after) {
            context.afterKnown = true;
            context.after = Sjis(c.after);
        }
        EXPECT_EQ(Utf8(Format(KindNote, Sjis(c.key), Sjis(c.note), context)), c.expected) << c.note << " " << c.key;
    }
    // A reader takes a note before the text out and leaves the text.
    std::string line = Format(KindNote, Sjis("（この日記終り）"), Sjis("地付き"), Around("", ""));
    EXPECT_EQ(Utf8(TextAsRead(line)), "（この日記終り）");
}

TEST(NotationContext, NoteMarksRoundTrip) {
    for (NotePlace place : {NotePlace::After, NotePlace::Before, NotePlace::LineBefore, NotePlace::LineAfter}) {
        std::string entry = std::string(NotePlaceMark(place)) + Sjis("注記");
        PlacedNote placed = PlaceNote(entry);
        EXPECT_EQ(placed.place, place) << entry;
        EXPECT_EQ(Utf8(placed.text), "注記");
    }
    EXPECT_EQ(PlaceNote(Sjis("改見開き")).place, NotePlace::LineAfter);
    EXPECT_EQ(PlaceNote(Sjis("ここから地付き")).place, NotePlace::LineBefore);
    EXPECT_EQ(PlaceNote(Sjis("ここで地付き終わり")).place, NotePlace::LineAfter);
    EXPECT_EQ(PlaceNote(Sjis("地から3字上げ")).place, NotePlace::Before);
    EXPECT_EQ(PlaceNote("").place, NotePlace::After);
}

TEST(NotationContext, SideMarksQuoteTheKeyAsRead) {
    const struct {
        NotationKind kind;
        const char* key;
        const char* style;
        const char* expected;
    } cases[] = {
        {KindSideDots, "東京《とうきょう》", "傍点", "東京《とうきょう》［＃「東京」に傍点］"},
        {KindSideDots, "来《き》た", "白丸傍点", "来《き》た［＃「来た」に白丸傍点］"},
        {KindSideLines, "｜東京へ《とうきょうへ》", "波線", "｜東京へ《とうきょうへ》［＃「東京へ」に波線］"},
        {KindSideDots, "東京", "左に傍点", "東京［＃「東京」の左に傍点］"},
        {KindSideLines, "東京", "左に二重傍線", "東京［＃「東京」の左に二重傍線］"},
        {KindSideDots, "東京", "ばつ傍点", "東京［＃「東京」にばつ傍点］"},
    };
    for (const auto& c : cases) {
        std::string line = Format(c.kind, Sjis(c.key), Sjis(c.style), NotationContext{});
        EXPECT_EQ(Utf8(line), c.expected) << c.key;
        // The quote is the text a reader reads right before the note.
        std::string read = TextAsRead(line);
        EXPECT_EQ(Utf8(read), Utf8(TextAsRead(Sjis(c.key)))) << c.key;
    }
    EXPECT_EQ(RubiesOf(Sjis("来《き》た［＃「来た」に白丸傍点］")), std::vector<std::string>{"来/き"});
}

TEST(NotationContext, HtmlEscapesKeysAndAnnotations) {
    NotationSetScope html(true);
    const struct {
        NotationKind kind;
        const char* key;
        const char* annotation;
        const char* expected;
    } cases[] = {
        {KindRuby, "A&B<C", "えー", "<ruby><rb>A&amp;B&lt;C</rb><rp>（</rp><rt>えー</rt><rp>）</rp></ruby>"},
        {KindRuby, "漢字", "<か>\"", "<ruby><rb>漢字</rb><rp>（</rp><rt>&lt;か&gt;&quot;</rt><rp>）</rp></ruby>"},
        {KindSideDots, "A&B", "傍点", "<b>A&amp;B</b>"},
        {KindSideLines, "<i>", "傍線", "<u>&lt;i&gt;</u>"},
        // Nothing in a note can end the comment early.
        {KindNote, "A>B", "x-->y", "A&gt;B<!-- x--&gt;y -->"},
        {KindNote, "<b>", "「%K」に注記", "&lt;b&gt;<!-- 「&lt;b&gt;」に注記 -->"},
        {KindNote, "某", "地付き", "<!-- 地付き -->某"},
        {KindNote, "某", "<<ここから１字下げ", "<!-- ここから１字下げ -->某"},
        {KindNote, "某", "改ページ", "某<!-- 改ページ -->"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(Format(c.kind, Sjis(c.key), Sjis(c.annotation), Around("", ""))), c.expected) << c.key;
}

}  // namespace
