// The built-in reading dictionary: compiled from a small hand-written word
// list (tests/data/readings), checked when opened, and looked up whole and
// split.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "readings/kanji_table.h"
#include "readings/numbers.h"
#include "readings/reading_dictionary.h"
#include "readings/reading_kind.h"
#include "readings/readings_compile.h"
#include "rubydlg/reading.h"
#include "sjis_text.h"
#include "temp_folder.h"

namespace {

std::string ReadData(const char* name) {
    std::ifstream in(std::string(YOMIX_TEST_DATA_DIR) + "/readings/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string CompiledFixture() {
    std::string out, error;
    EXPECT_TRUE(CompileReadings(ReadData("words.csv"), ReadData("matrix.def"), ReadData("kanji-table.txt"), out, error)) << error;
    return out;
}

// Dictionary bytes in storage aligned as a mapping is.
struct Bytes {
    std::vector<uint32_t> words;
    size_t size;
    explicit Bytes(const std::string& b) : words((b.size() + 3) / 4 + 1), size(b.size()) {
        std::memcpy(words.data(), b.data(), b.size());
    }
    unsigned char* data() { return reinterpret_cast<unsigned char*>(words.data()); }
    bool Opens() {
        ReadingDictionary d;
        bool ok = UseReadingDictionaryBytes(data(), size, d);
        EXPECT_EQ(ok, d.IsOpen());
        return ok;
    }
    template <typename T> void Put(size_t offset, T value) { std::memcpy(data() + offset, &value, sizeof value); }
    template <typename T> T Get(size_t offset) {
        T value;
        std::memcpy(&value, data() + offset, sizeof value);
        return value;
    }
};

class Readings : public ::testing::Test {
protected:
    std::string compiled = CompiledFixture();
    Bytes bytes{compiled};
    ReadingDictionary dictionary;
    void SetUp() override { ASSERT_TRUE(UseReadingDictionaryBytes(bytes.data(), bytes.size, dictionary)); }

    std::vector<std::string> Lookup(const char* utf8) { return DictionaryReadings(dictionary, Sjis(utf8)); }
};

std::vector<std::string> Js(std::initializer_list<const char*> utf8) {
    std::vector<std::string> out;
    for (const char* u : utf8) out.push_back(Sjis(u));
    return out;
}

TEST_F(Readings, WholeWordsAndSplits) {
    struct Case {
        const char* key;
        std::initializer_list<const char*> expected;
    };
    const Case cases[] = {
        // Whole words: every reading once, best first; names, affixes and,
        // for a lone kanji, verb stems after the plain words.
        {"日本", {"にほん", "にっぽん"}},
        {"都", {"みやこ", "と"}},
        {"見", {"けん", "み"}},
        {"見る", {"みる", "けんる"}},
        {"手紙", {"てがみ"}},
        {"母", {"はは", "ぼ"}},
        // Of readings that cost the same, the one the key's split gives first.
        {"濾紙", {"ろし", "こしがみ"}},
        // Readings keep ヴ, ヵ and ヶ in katakana, as the program's rule does.
        {"ヴァイオリン曲", {"ヴぁいおりんきょく"}},
        // Splits: the cheapest words over the whole key, a suffix where it stands.
        {"東京都庁舎", {"とうきょうとちょうしゃ", "とうきょうみやこちょうしゃ"}},
        {"読み書", {"よみしょ", "よみかき"}},
        // Then the next cheapest splits that read differently, a word after
        // another also voiced.
        {"旅行会社", {"りょこうかいしゃ", "りょこうがいしゃ"}},
        // A suffix is voiced too where the longer words show it voiced mostly
        // (好き as in 物好き, 酒好き); 都 as と is not.
        {"本好き", {"ほんずき", "ほんすき"}},
        // Not after a numeral or the honorific 御.
        {"三好き", {"さんすき"}},
        {"御好き", {"ごすき"}},
        // A name's voiced form costs as much more as its plain one (装 そう, a
        // given name alone).
        {"茶装", {"ちゃそう", "ちゃぞう"}},
        // A kanji next to another reads as the list's compounds read it (母
        // as in 母校, 母国, 母体, 母音), a kanji after an ending in hiragana as
        // the words read it there (物 as in 見せ物), a suffix after a run of
        // katakana as after a noun.
        {"母液", {"ぼえき", "ははえき"}},
        {"見か物", {"みかもの"}},
        // A lone kanji's stem (見 み) stands before kana or a native word; at
        // the end of a key or before an on-style word it comes after the noun.
        {"見返し", {"みかえし"}},
        {"茶見", {"ちゃけん", "ちゃみ"}},
        {"見会", {"けんかい"}},
        // Hiragana of the i or e row after a word ending in a kanji ends a
        // stem that kanji begins (茶 and 返し, not the word 茶返 and し).
        {"茶返し", {"ちゃかえし"}},
        {"アジア人", {"あじあじん"}},
        // There a lone kanji's own word pays for a reading those words show
        // seldom (者 しゃ, cheaper alone, than もの after the words' endings).
        {"あばれ者", {"あばれもの", "あばれしゃ"}},
        // After a verb's base form such a reading is not voiced (事 as ごと
        // after endings in the words).
        {"あい事", {"あいごと"}},
        {"あう事", {"あうこと"}},
        // ご before a kanji is a prefix, no ending: 物 there reads as its words.
        {"見ご物", {"みごぶつ"}},
        // A prefix takes the kind of the word after it: kun-style before a
        // kanji with kana after it or a word that ends in kana, though だい
        // costs less.
        {"大返し", {"おおかえし"}},
        {"大間抜け", {"おおまぬけ", "だいまぬけ"}},
        // A reading learned from compounds (大 たい from 大会, 大校, 大国)
        // does not make だい its voiced form.
        {"大", {"だい", "おお", "たい"}},
        // A kana alone before 行 names a row of the kana table; elsewhere 行
        // keeps its cheaper reading.
        {"カ行", {"かぎょう"}},
        {"行", {"くだり", "ぎょう", "こう"}},
        {"すか行", {"すかくだり"}},
        // 何 before a numeral asks for a number.
        {"何十", {"なんじゅう", "なにじゅう"}},
        // Numbers with counters, as spoken; digits read as numbers.
        {"三本", {"さんぼん", "さんほん"}},
        {"一本", {"いっぽん"}},
        {"二十五本", {"にじゅうごほん"}},
        {"３本", {"さんぼん", "さんほん", "３ほん"}},
        // Before a word read on-style a numeral shortens as before a counter;
        // before one read kun-style it does not, and 一 there is ひと.
        {"一校", {"いっこう"}},
        {"一旅", {"ひとたび"}},
        // 三つ before a word is みつ.
        {"三つ茶", {"みつちゃ"}},
        {"三つ", {"みっつ"}},
        // A numeral and the kanji after it that a word spans read as the word.
        {"一人旅", {"ひとりたび"}},
        // Kana and other characters the words do not cover stand for themselves,
        // Latin and Greek letters read by their names.
        {"お茶会", {"おちゃかい", "おちゃあい"}},
        // A native reading that ends with the kana after its kanji takes it
        // in; one read on-style does not (追 つい before い).
        {"其れ", {"それ"}},
        {"追い会", {"おいかい"}},
        // 々 repeats the kanji before it; at the start it reads as nothing.
        {"都々", {"みやこみやこ"}},
        {"々", {}},
        {"ニホン", {"にほん"}},
        {"手紙ヶ都", {"てがみがみやこ"}},
        {"ABC日本", {"えーびーしーにっぽん", "えーびーしーにほん"}},
        {"ｘ", {"えっくす"}},
        {"Ωβ", {"おめがべーた"}},
        // Vendor-extension variants are looked up as their standard forms.
        {"髙橋", {"たかはし"}},
        // An old form that the words do not know alone is read as its new form.
        {"會社", {"かいしゃ"}},
        // So is one the words know only as a name (學 まなぶ); a word found
        // whole in new forms comes first even where an old form has words.
        {"學會", {"がくかい"}},
        {"國語", {"こくご", "くにご"}},
        {"﨑", {"さき", "みさき"}},
        // A kanji no word has alone reads as its one compound shows it (校舎),
        // one that no word has at all as the kanji table reads it.
        {"舎", {"しゃ"}},
        {"氛", {"ふん"}},
        {"鷓鴣", {"しゃこ"}},
        // So does one that the words know only as a given name; a place name
        // is a true reading and stays without the table's.
        {"勗", {"きょく", "つとむ"}},
        {"藪", {"やぶ"}},
        // A kanji no word covers: no proposal rather than a half reading.
        {"猫", {}},
        {"猫の手紙", {}},
        {"", {}},
        // Left out when compiled: a surface without a cp932 form, kana-only
        // surfaces, a reading "*", rows with too few fields.
        {"東", {}},
        {"ある", {"ある"}},
        {"短い", {}},
    };
    // The expected proposals come first, in order; a case that expects none
    // gets none. Later proposals are the dearer splits. None repeats.
    for (const Case& c : cases) {
        std::vector<std::string> got = Lookup(c.key), want = Js(c.expected);
        if (want.empty()) {
            EXPECT_TRUE(got.empty()) << c.key;
            continue;
        }
        ASSERT_GE(got.size(), want.size()) << c.key;
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + want.size()), want) << c.key;
        for (size_t i = 0; i < got.size(); ++i) {
            for (size_t j = 0; j < i; ++j) EXPECT_NE(got[i], got[j]) << c.key;
        }
    }
}

TEST_F(Readings, DialogListPutsTheInputMethodFirst) {
    struct Ime {
        std::map<std::string, std::vector<std::string>> known;
        static void Readings(void* context, std::string_view text, std::vector<std::string>& out) {
            auto& known = static_cast<Ime*>(context)->known;
            auto it = known.find(std::string(text));
            if (it != known.end()) out = it->second;
        }
    } ime;
    ime.known[Sjis("日本")] = {Sjis("ヤマト"), Sjis("ニッポン")};
    auto list = [&](const char* key) {
        char dest[CandidateListSize];
        ReadingCandidates(ReadingService{&Ime::Readings, &ime}, DictionaryReadingService(&dictionary), Sjis(key), 50, dest);
        std::vector<std::string> items;
        for (std::string_view item : CandidateListItems(dest)) items.emplace_back(item);
        return items;
    };
    auto head = [&](const char* key, size_t n) {
        std::vector<std::string> items = list(key);
        items.resize(std::min(items.size(), n));
        return items;
    };
    // The dictionary's readings of the word follow the input method's, the
    // one both offer only once.
    EXPECT_EQ(head("日本", 3), Js({"やまと", "にっぽん", "にほん"}));
    // Without the input method the dictionary proposes alone.
    EXPECT_EQ(head("東京都庁舎", 2), Js({"とうきょうとちょうしゃ", "とうきょうみやこちょうしゃ"}));
    // A katakana word with ヴ is proposed as it is written, not half in hiragana.
    EXPECT_EQ(list("ヴァイオリン"), Js({"ヴァイオリン"}));
    // A closed dictionary offers nothing; the input method still does.
    ReadingDictionary closed;
    EXPECT_EQ(DictionaryReadingService(&closed).readings, nullptr);
    EXPECT_EQ(DictionaryReadingService(nullptr).readings, nullptr);
}

TEST_F(Readings, CompilingIsDeterministicAndVersioned) {
    EXPECT_EQ(CompiledFixture(), compiled);
    ASSERT_GE(compiled.size(), sizeof(ReadingsHeader));
    EXPECT_EQ(compiled.compare(0, 8, std::string(ReadingsMagic, 8)), 0);
    EXPECT_EQ(bytes.Get<uint32_t>(8), ReadingsVersion);
    EXPECT_EQ(bytes.Get<uint32_t>(12), compiled.size());
    std::string out, error;
    EXPECT_FALSE(CompileReadings(ReadData("words.csv"), "0 0\n", "", out, error));
    EXPECT_FALSE(CompileReadings(ReadData("words.csv"), "2 2\n0 5 1\n", "", out, error));
}

TEST_F(Readings, DamagedFilesDoNotOpen) {
    EXPECT_TRUE(bytes.Opens());
    // Truncated anywhere.
    for (size_t size : {size_t(0), size_t(8), sizeof(ReadingsHeader) - 1, sizeof(ReadingsHeader), compiled.size() / 2,
                        compiled.size() - 4}) {
        Bytes cut(compiled.substr(0, size));
        EXPECT_FALSE(cut.Opens()) << size;
    }
    struct Damage {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    const uint32_t surfaces = bytes.Get<uint32_t>(20), records = bytes.Get<uint32_t>(28);
    const uint32_t textSize = bytes.Get<uint32_t>(32);
    const uint32_t compoundKanji = bytes.Get<uint32_t>(52), compoundReadings = bytes.Get<uint32_t>(60);
    ASSERT_GT(bytes.Get<uint32_t>(48), 0u);  // the fixture's compounds teach some kanji
    const Damage damages[] = {
        {"magic", 0, 0x52585859},
        {"version", 8, ReadingsVersion + 1},
        {"file size", 12, uint32_t(compiled.size() + 4)},
        {"surface count", 16, 0x40000000},
        {"surface section", 20, uint32_t(compiled.size())},
        {"unaligned section", 20, surfaces + 2},
        {"record count", 24, 0xFFFFFFFF},
        {"text section", 36, 0xFFFFFF00},
        {"text size", 32, uint32_t(compiled.size())},
        {"id count", 40, 0x10000},
        {"no ids", 40, 0},
        {"matrix section", 44, uint32_t(compiled.size() - 2)},
        {"surface text", surfaces, textSize},
        {"surface's records", surfaces + 8, records + 1000},
        {"record text", records, textSize - 1},
        {"compound kanji section", 52, uint32_t(compiled.size())},
        {"compound reading count", 56, 0x01000000},
        {"compound reading section", 60, uint32_t(compiled.size() - 4)},
        {"a kanji's compound readings", compoundKanji + 2, 0xFFFF},
        {"compound reading text", compoundReadings, textSize},
        {"noun ids", 64, 7},
    };
    for (const Damage& d : damages) {
        Bytes broken(compiled);
        broken.Put(d.offset, d.value);
        EXPECT_FALSE(broken.Opens()) << d.what;
    }
    // A record's connection id beyond the table.
    Bytes badId(compiled);
    badId.Put<uint16_t>(records + 6, 7);
    EXPECT_FALSE(badId.Opens());
    // A surface of no bytes.
    Bytes empty(compiled);
    empty.Put<uint16_t>(surfaces + 4, 0);
    EXPECT_FALSE(empty.Opens());
}

TEST_F(Readings, OpensThroughTheFileMapping) {
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    std::string path = folder.File(ReadingDictionaryFileName);
    DictionaryError why = DictionaryError::None;
    ReadingDictionary mapped;
    ReadingDictionaryGuard guard(mapped);
    EXPECT_FALSE(OpenReadingDictionary(path, mapped, &why));
    EXPECT_EQ(why, DictionaryError::NotFound);

    std::ofstream(path, std::ios::binary) << compiled;
    ASSERT_TRUE(OpenReadingDictionary(path, mapped, &why));
    EXPECT_EQ(why, DictionaryError::None);
    EXPECT_EQ(DictionaryReadings(mapped, Sjis("手紙")), Js({"てがみ"}));
    CloseReadingDictionary(mapped);
    EXPECT_FALSE(mapped.IsOpen());
    EXPECT_TRUE(DictionaryReadings(mapped, Sjis("日本")).empty());

    std::ofstream(path, std::ios::binary) << compiled.substr(0, 100);
    EXPECT_FALSE(OpenReadingDictionary(path, mapped, &why));
    EXPECT_EQ(why, DictionaryError::Damaged);
    std::ofstream(path, std::ios::binary | std::ios::trunc).flush();
    EXPECT_FALSE(OpenReadingDictionary(path, mapped, &why));
}

TEST(ReadingKinds, ByTheShapeOfTheReading) {
    const std::pair<const char*, ReadingKind> kinds[] = {
        {"おん", ReadingKind::OnStyle},   {"しょう", ReadingKind::OnStyle}, {"きょく", ReadingKind::OnStyle},
        {"がっ", ReadingKind::OnStyle},   {"おと", ReadingKind::KunStyle},  {"はは", ReadingKind::KunStyle},
        {"しょうぶ", ReadingKind::KunStyle}, {"き", ReadingKind::Either},   {"きょ", ReadingKind::Either},
        {"", ReadingKind::Either},
    };
    for (const auto& [reading, kind] : kinds) EXPECT_EQ(KindOf(Sjis(reading)), kind) << reading;
    EXPECT_TRUE(MixedKinds(ReadingKind::OnStyle, ReadingKind::KunStyle));
    EXPECT_FALSE(MixedKinds(ReadingKind::OnStyle, ReadingKind::Either));
}

// A word's reading that its longer words show far more often than its
// others comes first: 日本 にほん in ten longer words against two; 大和
// やまと in nine, one short, names not counted.
TEST(ReadingsCompile, LongerWordsPreferAReading) {
    std::string compiled, error;
    ASSERT_TRUE(CompileReadings(ReadData("longer-words.csv"), ReadData("matrix.def"), "", compiled, error)) << error;
    Bytes bytes{compiled};
    ReadingDictionary d;
    ASSERT_TRUE(UseReadingDictionaryBytes(bytes.data(), bytes.size, d));
    EXPECT_EQ(DictionaryReadings(d, Sjis("日本")), Js({"にほん", "にっぽん"}));
    EXPECT_EQ(DictionaryReadings(d, Sjis("大和")), Js({"だいわ", "やまと"}));
}

TEST(KanjiTable, RomajiAndLines) {
    const std::pair<const char*, const char*> romaji[] = {
        {"FUN", "ふん"},       {"SHUTSU", "しゅつ"}, {"chou", "ちょう"}, {"KYAKU", "きゃく"}, {"HAKKA", "はっか"},
        {"ISSHO", "いっしょ"}, {"JUN", "じゅん"},   {"NYAKU", "にゃく"}, {"TSUI", "つい"},    {"SEN", "せん"},
        {"XQ", nullptr},       {"KWA", nullptr},     {"", nullptr},      {"BOU2", nullptr},
    };
    for (const auto& [in, want] : romaji) {
        std::string got;
        EXPECT_EQ(RomajiToHiragana(in, got), want != nullptr) << in;
        if (want) {
            EXPECT_EQ(got, Sjis(want)) << in;
        }
    }
    // Only on readings, only kanji that cp932 has, only readings that convert;
    // a kanji left with none is left out.
    std::vector<TableKanji> table = ParseKanjiTable(ReadData("kanji-table.txt"));
    std::map<std::string, std::vector<std::string>> got;
    for (const TableKanji& k : table) got[k.kanji] = k.readings;
    std::map<std::string, std::vector<std::string>> want = {
        {Sjis("氛"), Js({"ふん"})}, {Sjis("母"), Js({"ぼ", "ぼう"})}, {Sjis("鴣"), Js({"こ"})}, {Sjis("鷓"), Js({"しゃ"})},
        {Sjis("勗"), Js({"きょく"})}, {Sjis("藪"), Js({"そう"})}};
    EXPECT_EQ(got, want);
}

TEST(Numbers, ValuesReadingsAndCounters) {
    struct Value {
        const char* run;
        bool ok;
        uint64_t value;
    };
    const Value values[] = {
        {"二十五", true, 25}, {"三百二十", true, 320}, {"一九八四", true, 1984}, {"2024", true, 2024},
        {"５万", true, 50000}, {"百万", true, 1000000}, {"万", true, 10000}, {"三億五千万", true, 350000000},
        {"〇十", false, 0}, {"99999999999999999", false, 0}, {"", false, 0},
    };
    for (const Value& v : values) {
        uint64_t value = 0;
        EXPECT_EQ(NumeralValue(Sjis(v.run), value), v.ok) << v.run;
        if (v.ok) {
            EXPECT_EQ(value, v.value) << v.run;
        }
    }
    EXPECT_EQ(NumeralRunLength(Sjis("二十五日"), 0), 6u);
    EXPECT_EQ(NumeralRunLength(Sjis("日"), 0), 0u);

    const std::pair<uint64_t, const char*> readings[] = {
        {0, "ぜろ"}, {3, "さん"}, {11, "じゅういち"}, {300, "さんびゃく"}, {600, "ろっぴゃく"}, {800, "はっぴゃく"},
        {3000, "さんぜん"}, {8000, "はっせん"}, {1984, "せんきゅうひゃくはちじゅうよん"}, {10000, "いちまん"},
        {1000000000000ull, "いっちょう"}, {100000000, "いちおく"},
    };
    for (const auto& [n, reading] : readings) EXPECT_EQ(NumberReading(n), Sjis(reading)) << n;

    std::string out = "x";
    EXPECT_TRUE(DigitsAsKanji(Sjis("20日"), out));
    EXPECT_EQ(out, Sjis("二十日"));
    EXPECT_TRUE(DigitsAsKanji(Sjis("第1回と２０２４年"), out));
    EXPECT_EQ(out, Sjis("第一回と二千二十四年"));
    EXPECT_FALSE(DigitsAsKanji(Sjis("日本"), out));

    const std::tuple<const char*, const char*, const char*> joins[] = {
        {"いち", "ほん", "いっぽん"}, {"さん", "ほん", "さんぼん"}, {"なん", "ほん", "なんぼん"},
        {"ろく", "かい", "ろっかい"}, {"ろく", "さい", "ろくさい"}, {"じゅう", "さい", "じゅっさい"},
        {"ひゃく", "ほん", "ひゃっぽん"}, {"よん", "ほん", "よんほん"}, {"はち", "とう", "はっとう"},
        {"に", "ほん", "にほん"}, {"いち", "まい", "いちまい"}, {"に", "つおり", "ふたつおり"},
        {"しち", "つ", "ななつ"}, {"いち", "つう", "いっつう"}, {"よん", "じ", "よじ"}, {"よん", "にん", "よにん"},
        {"にじゅうよん", "じかん", "にじゅうよじかん"}, {"きゅう", "じ", "くじ"}, {"なな", "じ", "しちじ"},
        {"きゅう", "にん", "きゅうにん"},
    };
    for (const auto& [number, counter, joined] : joins) {
        std::string n = Sjis(number), c = Sjis(counter);
        JoinCounter(n, c);
        EXPECT_EQ(n + c, Sjis(joined)) << joined;
    }
    for (const auto& [counted, shortened] : {std::pair{"みっつ", "みつ"}, {"やっつ", "やつ"}, {"ひとつ", "ひとつ"},
                                              {"っつ", "っつ"}}) {
        std::string c = Sjis(counted);
        ShortenCountedForm(c);
        EXPECT_EQ(c, Sjis(shortened)) << counted;
    }
}

}  // namespace
