/*
 * Tables of example texts pin down how a reader takes ruby notation apart: the class of a
 * character, the rubies found in a line, the text left once the notation is gone, and the state at
 * the end of a text. The literals are converted by Sjis() before each call, and text results come
 * back through Utf8(), so expectations and failure messages stay legible. The tests share no state
 * and can run in any order.
 */
#include "notation/notation_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sjis_text.h"
#include "text/char_class.h"

namespace {

struct ClassCase {
    const char* character;
    CharClass expected;
};

TEST(CharClass, ReadersClasses) {
    const ClassCase cases[] = {
        {"漢", CharClass::Kanji},          {"々", CharClass::Kanji},          {"〆", CharClass::Kanji},
        {"〇", CharClass::Kanji},          {"ヶ", CharClass::Kanji},          {"※", CharClass::Kanji},
        {"仝", CharClass::Kanji},          {"熙", CharClass::Kanji},          {"あ", CharClass::Hiragana},
        {"ゝ", CharClass::Hiragana},       {"ゞ", CharClass::Hiragana},       {"ア", CharClass::Katakana},
        {"ヴ", CharClass::Katakana},       {"ヽ", CharClass::Katakana},       {"ヾ", CharClass::Katakana},
        {"ー", CharClass::Katakana},       {"Ｘ", CharClass::FullWidthAlnum}, {"３", CharClass::FullWidthAlnum},
        {"α", CharClass::FullWidthAlnum}, {"Я", CharClass::FullWidthAlnum}, {"x", CharClass::HalfWidthAlnum},
        {"7", CharClass::HalfWidthAlnum},  {"、", CharClass::Other},          {"・", CharClass::Other},
        {"「", CharClass::Other},          {" ", CharClass::Other},           {"ⅰ", CharClass::Other},
    };
    for (const ClassCase& c : cases) {
        std::string s = Sjis(c.character);
        EXPECT_EQ(ClassAt(s, 0), c.expected) << c.character;
    }
    // A lone byte of a broken double-byte character is no kanji.
    EXPECT_EQ(ClassOfCode(0x88), CharClass::Other);
    // An empty text has no last character and gives Other; the mixed text below starts with
    // hiragana, so judging by its first character would fail.
    EXPECT_EQ(ClassOfLast(""), CharClass::Other);
    EXPECT_EQ(ClassOfLast(Sjis("かな漢")), CharClass::Kanji);
}

// A line and the rubies a reader finds in it, as "base/reading" items, ｜ marking
// a barred base.
struct LineCase {
    const char* line;
    // Left empty when the line must yield no ruby at all.
    std::vector<const char*> rubies;
};

// Flattens each ruby to one string, so a single comparison covers base, reading, bar, count and
// order. The ｜ comes from the barred flag, as the base itself excludes it.
std::vector<std::string> Found(const std::string& line) {
    std::vector<std::string> found;
    for (const RubyAsRead& ruby : ReadRubies(line))
        found.push_back((ruby.barred ? "｜" : "") + Utf8(ruby.base) + "/" + Utf8(ruby.reading));
    return found;
}

TEST(NotationReader, FindsEachBaseAsReadersDo) {
    // Without a bar the base reaches back over one class only: Ｘ線 gives 線, while ｜Ｘ線 gives both
    // characters. A line break cuts off bar and base alike, and a second reading straight after 》
    // has no base left.
    const LineCase cases[] = {
        {"漢字《かんじ》", {"漢字/かんじ"}},
        {"今日は漢字《かんじ》です", {"漢字/かんじ"}},
        {"福沢諭吉記《しるす》", {"福沢諭吉記/しるす"}},
        {"福沢諭吉｜記《しるす》", {"｜記/しるす"}},
        {"Ｘ線《えっくすせん》", {"線/えっくすせん"}},
        {"｜Ｘ線《えっくすせん》", {"｜Ｘ線/えっくすせん"}},
        {"こゝろ《こころ》", {"こゝろ/こころ"}},
        {"カタカナ《かたかな》と日本《にほん》", {"カタカナ/かたかな", "日本/にほん"}},
        {"来《き》た［＃「来た」に白丸傍点］", {"来/き"}},
        {"東京《とうきょう》《とうきょう》", {"東京/とうきょう"}},
        {"｜東京へ《とうきょうへ》行《い》く", {"｜東京へ/とうきょうへ", "行/い"}},
        {"※［＃「てへん＋劣」、第3水準1-84-77］《むし》る", {"※［＃「てへん＋劣」、第3水準1-84-77］/むし"}},
        {"「《かぎ》", {}},
        {"漢字《かんじ", {}},
        {"｜漢字\n《かんじ》", {}},
        {"漢字\n《かんじ》", {}},
        {"abc《えーびーしー》", {"abc/えーびーしー"}},
    };
    for (const LineCase& c : cases) {
        // Copied into strings because comparing const char* elements would compare addresses.
        std::vector<std::string> expected(c.rubies.begin(), c.rubies.end());
        EXPECT_EQ(Found(Sjis(c.line)), expected) << c.line;
    }
}

TEST(NotationReader, TextAsReadLeavesTheNotationOut) {
    // A ※ with its ［＃…］ stands for a character and stays, whereas a plain ［＃…］ goes; an unclosed 《
    // is ordinary text.
    const std::pair<const char*, const char*> cases[] = {
        {"東京《とうきょう》", "東京"},
        {"｜東京へ《とうきょうへ》行《い》く", "東京へ行く"},
        {"来《き》た［＃「来た」に白丸傍点］", "来た"},
        {"※［＃「てへん＋劣」、第3水準1-84-77］る", "※［＃「てへん＋劣」、第3水準1-84-77］る"},
        {"半端《な", "半端《な"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Utf8(TextAsRead(Sjis(text))), expected) << text;
}

TEST(NotationReader, PositionAtTheEndOfATextBeforeABase) {
    // A closing 》 or a plain note's ］ ends the run, so a following kanji starts a fresh base. For
    // ｜東京 the bar is still open but no longer adjacent: barOpen is true, atBar false. A line break
    // resets all three.
    const struct {
        const char* text;
        CharClass run;
        bool barOpen, atBar;
    } cases[] = {
        {"", CharClass::Other, false, false},
        {"今日は", CharClass::Hiragana, false, false},
        {"福沢諭吉", CharClass::Kanji, false, false},
        {"東京《とうきょう》", CharClass::Other, false, false},
        {"来た［＃「来た」に傍点］", CharClass::Other, false, false},
        {"※［＃「てへん＋劣」、第3水準1-84-77］", CharClass::Kanji, false, false},
        {"｜東京", CharClass::Kanji, true, false},
        {"福沢諭吉｜", CharClass::Other, true, true},
        {"｜東京\n", CharClass::Other, false, false},
        {"前の行\r\n", CharClass::Other, false, false},
        {"ウイスキー", CharClass::Katakana, false, false},
    };
    for (const auto& c : cases) {
        ReaderPosition at = ReaderPositionAfter(Sjis(c.text));
        EXPECT_EQ(at.run, c.run) << c.text;
        EXPECT_EQ(at.barOpen, c.barOpen) << c.text;
        EXPECT_EQ(at.atBar, c.atBar) << c.text;
    }
}

}  // namespace
