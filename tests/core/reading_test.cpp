#include "rubydlg/reading.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sjis_text.h"

namespace {

// Test texts are written in UTF-8 and turned into the program's Shift-JIS.
// An input method that knows a fixed set of readings and records what it was asked.
struct FakeIme {
    std::map<std::string, std::vector<std::string>> known;
    std::vector<std::string> asked;

    static void Readings(void* context, std::string_view text, std::vector<std::string>& out) {
        FakeIme* ime = static_cast<FakeIme*>(context);
        ime->asked.emplace_back(text);
        auto it = ime->known.find(std::string(text));
        if (it != ime->known.end()) out = it->second;
    }
    ReadingService Service() { return ReadingService{&FakeIme::Readings, this}; }
};

std::vector<std::string> Items(const char* list) {
    std::vector<std::string> items;
    for (std::string_view item : CandidateListItems(list)) items.emplace_back(item);
    return items;
}

std::string FullWidth(const std::string& source, size_t room = 256) {
    std::vector<char> dest(room + 1, '#');
    size_t n = ToFullWidth(source, dest.data(), room);
    EXPECT_EQ(dest[n], '\0');
    return std::string(dest.data(), n);
}

TEST(FullWidth, ConvertsAsciiAndHalfWidthKana) {
    struct Case { std::string source; std::string expected; };
    const Case cases[] = {
        {"ABC", Sjis("ＡＢＣ")},
        {"a ~\\\"'`", Sjis("ａ　～￥”’‘")},
        {"\xB6\xDE", Sjis("ガ")},               // ｶﾞ
        {"\xCA\xDF", Sjis("パ")},               // ﾊﾟ
        {"\xB3\xDE", Sjis("ウ゛")},             // ｳﾞ has no combined form
        {"\xC5\xDE", Sjis("ナ゛")},             // nor has ﾅﾞ
        {"\xB6\xDF", Sjis("カ゜")},             // ｶﾟ
        {"\xB6\xDD\xBC\xDE", Sjis("カンジ")},   // ｶﾝｼﾞ
        {"\xA1\xA4\xDF", Sjis("。、゜")},
        {Sjis("漢字"), Sjis("漢字")},
        {"a\tb\x7F", Sjis("ａ") + "\t" + Sjis("ｂ") + "\x7F"},
    };
    for (const Case& c : cases) EXPECT_EQ(FullWidth(c.source), c.expected) << c.source;
}

TEST(FullWidth, StopsWhenTheNextCharacterDoesNotFit) {
    // Each full-width character needs itself and the terminator.
    EXPECT_EQ(FullWidth("ABC", 6), Sjis("ＡＢ"));
    EXPECT_EQ(FullWidth("ABC", 7), Sjis("ＡＢＣ"));
    EXPECT_EQ(FullWidth("ABC", 2), "");
    EXPECT_EQ(FullWidth("ABC", 1), "");
    // Control bytes need only one byte of room.
    EXPECT_EQ(FullWidth("\t\tA", 3), "\t\t");
    char untouched = 'x';
    EXPECT_EQ(ToFullWidth("A", &untouched, 0), 0u);
    EXPECT_EQ(untouched, 'x');
}

TEST(FullWidth, LoneLeadByteAtTheEndIsNotOverrun) {
    std::string source = Sjis("漢");
    source.pop_back();  // a lead byte with nothing after it
    EXPECT_EQ(FullWidth(source), source);
}

TEST(KatakanaToHiragana, ShiftsBothBlocksAndKeepsTheRest) {
    struct Case { const char* from; const char* to; };
    const Case cases[] = {
        {"カンジ", "かんじ"},
        {"ァムン", "ぁむん"},
        {"ヴヵヶー", "ヴヵヶー"},
        {"漢字カナ", "漢字かな"},
        {"ＡＢＣ", "ＡＢＣ"},
    };
    for (const Case& c : cases) {
        std::string text = Sjis(c.from);
        KatakanaToHiragana(text.data());
        EXPECT_EQ(text, Sjis(c.to)) << c.from;
    }
}

TEST(ReverseConvert, NormalisesEveryReadingInOrder) {
    FakeIme ime;
    ime.known[Sjis("漢字")] = {Sjis("カンジ"), "\xB6\xDD\xBC\xDE", Sjis("かんじ"), "ABC"};
    char list[CandidateListSize];
    EXPECT_EQ(ReverseConvert(ime.Service(), Sjis("漢字"), list, sizeof list, MaxCandidates), 4);
    EXPECT_EQ(Items(list), (std::vector<std::string>{Sjis("かんじ"), Sjis("かんじ"), Sjis("かんじ"), Sjis("ＡＢＣ")}));
}

TEST(ReverseConvert, LimitsCountAndRoom) {
    FakeIme ime;
    ime.known["k"] = {Sjis("あいう"), Sjis("かきく"), Sjis("さしす")};
    char list[64];

    EXPECT_EQ(ReverseConvert(ime.Service(), "k", list, sizeof list, 2), 2);
    EXPECT_EQ(Items(list), (std::vector<std::string>{Sjis("あいう"), Sjis("かきく")}));

    // 12 bytes: あいう takes 7, then 5 are left, of which 4 may hold the
    // second reading (one character and its NUL); one stays for the final NUL.
    std::fill(std::begin(list), std::end(list), '#');
    EXPECT_EQ(ReverseConvert(ime.Service(), "k", list, 12, 256), 2);
    EXPECT_EQ(Items(list), (std::vector<std::string>{Sjis("あいう"), Sjis("か")}));
    EXPECT_EQ(list[10], '\0');
    EXPECT_EQ(list[11], '#');

    // With only 3 bytes left nothing more is written.
    EXPECT_EQ(ReverseConvert(ime.Service(), "k", list, 10, 256), 1);
    EXPECT_EQ(Items(list), (std::vector<std::string>{Sjis("あいう")}));

    // Too small for any reading: the empty list.
    list[0] = '#';
    EXPECT_EQ(ReverseConvert(ime.Service(), "k", list, 3, 256), 0);
    EXPECT_EQ(list[0], '\0');
}

TEST(ReverseConvert, NothingOfferedGivesTheEmptyList) {
    FakeIme ime;
    ime.known["blank"] = {""};
    char list[16] = "garbage";
    EXPECT_EQ(ReverseConvert(ime.Service(), "unknown", list, sizeof list, 256), 0);
    EXPECT_EQ(list[0], '\0');
    EXPECT_EQ(ReverseConvert(ime.Service(), "blank", list, sizeof list, 256), 0);
    EXPECT_EQ(list[0], '\0');
    EXPECT_EQ(ReverseConvert(ReadingService{nullptr, nullptr}, "k", list, sizeof list, 256), 0);
}

std::vector<std::string> Candidates(FakeIme& ime, const std::string& key, size_t maxStringLen = 50,
                                    FakeIme* dictionary = nullptr) {
    char list[CandidateListSize];
    std::fill(std::begin(list), std::end(list), '#');
    ReadingCandidates(ime.Service(), dictionary ? dictionary->Service() : ReadingService{nullptr, nullptr}, key,
                      maxStringLen, list);
    return Items(list);
}

TEST(ReadingCandidates, InputMethodFirstThenTheDictionaryWithoutCopies) {
    FakeIme ime, dictionary;
    ime.known[Sjis("日本")] = {Sjis("ニホン"), Sjis("やまと")};
    dictionary.known[Sjis("日本")] = {Sjis("にっぽん"), Sjis("にほん"), Sjis("ひのもと")};
    EXPECT_EQ(Candidates(ime, Sjis("日本"), 50, &dictionary),
              (std::vector<std::string>{Sjis("にほん"), Sjis("やまと"), Sjis("にっぽん"), Sjis("ひのもと")}));
    // Without the input method's readings the dictionary's stand alone, normalised alike.
    dictionary.known[Sjis("会")] = {Sjis("カイ"), Sjis("かい")};
    EXPECT_EQ(Candidates(ime, Sjis("会"), 50, &dictionary), (std::vector<std::string>{Sjis("かい")}));
    // The piecewise reading only when neither knows the key.
    ime.known[Sjis("茶会")] = {Sjis("ちゃかい")};
    dictionary.known[Sjis("お茶会")] = {Sjis("おちゃえ")};
    EXPECT_EQ(Candidates(ime, Sjis("お茶会"), 50, &dictionary), (std::vector<std::string>{Sjis("おちゃえ")}));
    EXPECT_EQ(Candidates(ime, Sjis("お茶会"), 50), (std::vector<std::string>{Sjis("おちゃかい")}));
    // 256 readings at most, whoever offers them.
    for (int i = 0; i < 300; ++i) dictionary.known[Sjis("多")].push_back("r" + std::to_string(i));
    ime.known[Sjis("多")] = {Sjis("た")};
    std::vector<std::string> many = Candidates(ime, Sjis("多"), 50, &dictionary);
    ASSERT_EQ(many.size(), size_t(MaxCandidates));
    EXPECT_EQ(many[0], Sjis("た"));
    EXPECT_EQ(many[1], Sjis("ｒ０"));
}

TEST(ReadingCandidates, KatakanaWordsWithoutHiraganaFormsStayKatakana) {
    FakeIme ime, dictionary;
    using List = std::vector<std::string>;
    // ヴ has no hiragana: the word it is in keeps its katakana, the others
    // turn to hiragana as before.
    ime.known[Sjis("提琴")] = {Sjis("ヴァイオリン"), Sjis("テイキン")};
    EXPECT_EQ(Candidates(ime, Sjis("提琴")), (List{Sjis("ヴァイオリン"), Sjis("ていきん")}));
    ime.known[Sjis("弦")] = {Sjis("ヴィオラとチェロ")};
    EXPECT_EQ(Candidates(ime, Sjis("弦")), (List{Sjis("ヴィオラとちぇろ")}));
    // A source that read the key's katakana one by one gets the key's own
    // spelling back, and the two proposals become one.
    dictionary.known[Sjis("ヴァイオリン")] = {Sjis("ヴぁいおりん")};
    ime.known[Sjis("ヴァイオリン")] = {Sjis("ヴァイオリン")};
    EXPECT_EQ(Candidates(ime, Sjis("ヴァイオリン"), 50, &dictionary), (List{Sjis("ヴァイオリン")}));
    dictionary.known[Sjis("ヴィーナス像")] = {Sjis("ヴぃーなすぞう")};
    EXPECT_EQ(Candidates(ime, Sjis("ヴィーナス像"), 50, &dictionary), (List{Sjis("ヴィーナスぞう")}));
    // Katakana words that hiragana can write, and ヶ read as a kana, stay as they were.
    dictionary.known[Sjis("カタカナ")] = {Sjis("カタカナ")};
    EXPECT_EQ(Candidates(ime, Sjis("カタカナ"), 50, &dictionary), (List{Sjis("かたかな")}));
    dictionary.known[Sjis("一ヶ月")] = {Sjis("いっかげつ")};
    EXPECT_EQ(Candidates(ime, Sjis("一ヶ月"), 50, &dictionary), (List{Sjis("いっかげつ")}));
}

TEST(ReadingCandidates, WholeKeyReadingsComeFirst) {
    FakeIme ime;
    ime.known[Sjis("お茶会")] = {Sjis("オチャカイ")};
    ime.known[Sjis("茶会")] = {Sjis("ちゃかい")};
    EXPECT_EQ(Candidates(ime, Sjis("お茶会")), (std::vector<std::string>{Sjis("おちゃかい")}));
    EXPECT_EQ(ime.asked, (std::vector<std::string>{Sjis("お茶会")}));
}

TEST(ReadingCandidates, BuildsAReadingPieceByPiece) {
    FakeIme ime;
    ime.known[Sjis("茶会")] = {Sjis("ちゃかい"), Sjis("さかい")};
    ime.known[Sjis("日")] = {Sjis("ひ")};
    ime.known[Sjis("出")] = {Sjis("で")};
    EXPECT_EQ(Candidates(ime, Sjis("お茶会")), (std::vector<std::string>{Sjis("おちゃかい")}));
    EXPECT_EQ(Candidates(ime, Sjis("日の出")), (std::vector<std::string>{Sjis("ひので")}));
    // A run with no reading drops out; the kana around it remain.
    EXPECT_EQ(Candidates(ime, Sjis("お謎さん")), (std::vector<std::string>{Sjis("おさん")}));
    // Katakana are no separators: the whole カナ茶 run is asked for.
    ime.asked.clear();
    Candidates(ime, Sjis("カナ茶の"));
    EXPECT_EQ(ime.asked, (std::vector<std::string>{Sjis("カナ茶の"), Sjis("カナ茶")}));
}

TEST(ReadingCandidates, KeysWithoutKanaOrReadings) {
    FakeIme ime;
    EXPECT_TRUE(Candidates(ime, "").empty());
    EXPECT_EQ(Candidates(ime, Sjis("ひらがな")), (std::vector<std::string>{Sjis("ひらがな")}));
    EXPECT_TRUE(Candidates(ime, Sjis("漢字")).empty());
    EXPECT_TRUE(Candidates(ime, Sjis("カナ")).empty());
    // "、" and "。" separate like hiragana.
    ime.known[Sjis("漢")] = {Sjis("かん")};
    EXPECT_EQ(Candidates(ime, Sjis("漢、漢。")), (std::vector<std::string>{Sjis("かん、かん。")}));
    // Only a run that has no reading: the piecewise reading is empty.
    EXPECT_TRUE(Candidates(ime, Sjis("謎、")).size() == 1);
    EXPECT_EQ(Candidates(ime, Sjis("謎、"))[0], Sjis("、"));
}

TEST(ReadingCandidates, PiecewiseReadingStaysWithinMaxStringLen) {
    FakeIme ime;
    ime.known[Sjis("漢")] = {Sjis("かんかんかん")};  // 12 bytes
    // Room 21: あ (2) leaves 19, the reading takes 12 and leaves 7; い (2)
    // leaves 5, the next reading gets 5 bytes of room, so 3 bytes of text: か.
    EXPECT_EQ(Candidates(ime, Sjis("あ漢い漢"), 20), (std::vector<std::string>{Sjis("あかんかんかんいか")}));
    // A hiragana run that no longer fits ends the reading before it: after
    // the 12 bytes of the reading, あいうえお (10 bytes) needs room 11.
    EXPECT_EQ(Candidates(ime, Sjis("漢あいうえお"), 20), (std::vector<std::string>{Sjis("かんかんかん")}));
    EXPECT_EQ(Candidates(ime, Sjis("漢あいうえお"), 21), (std::vector<std::string>{Sjis("かんかんかん")}));
    EXPECT_EQ(Candidates(ime, Sjis("漢あいうえお"), 22), (std::vector<std::string>{Sjis("かんかんかんあいうえお")}));
    for (size_t maxLen : {20u, 30u, 50u}) {
        for (const std::string& r : Candidates(ime, Sjis("あ漢い漢う漢え漢お"), maxLen)) EXPECT_LE(r.size(), maxLen);
    }
}

TEST(ChoiceItems, CutsAtCharacterBoundariesAndSkipsCopies) {
    std::string a = Sjis("傍点"), b = Sjis("丸傍点");
    EXPECT_EQ(ChoiceItems({a, b, a}, 50), (std::vector<std::string>{a, b}));
    // 5 bytes of 丸傍点 would end in half a character.
    EXPECT_EQ(ChoiceItems({b, Sjis("丸傍")}, 5), (std::vector<std::string>{Sjis("丸傍")}));
    EXPECT_EQ(ChoiceItems({"Abc", "abc"}, 50), (std::vector<std::string>{"Abc", "abc"}));
    EXPECT_TRUE(ChoiceItems({}, 50).empty());
}

}  // namespace
