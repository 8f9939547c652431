// Filling the dictionary from finished e-texts: telling the text's encoding,
// the pairs a reader finds, their judgement against the dictionary and its
// limits, adding them, and the dictionary written out as UTF-8.
#include "dict/harvest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dict/data_file.h"
#include "dict/dictionary_export.h"
#include "dict/entry_store.h"
#include "sjis_files.h"
#include "sjis_text.h"
#include "text/codepage.h"
#include "text/text_encoding.h"

namespace {

using namespace std::string_literals;

// Each unit is split by shifting rather than copied from memory, so the bytes come out the same
// whatever the host's byte order: U+5B57 becomes 57 5B little-endian and 5B 57 big-endian. The
// mark is always put in front; a caller that needs unmarked text cuts off the first two bytes.
std::string Utf16(std::string_view utf8, bool bigEndian) {
    std::u16string wide;
    Utf8ToUtf16(utf8, wide);
    std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (char16_t c : wide) {
        char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// The encoding and mark are compared for failing rows too, so a decoder must report them even when
// it refuses the text. The line is compared only for a refusal; successful rows hold a filler 0.
struct DecodeCase {
    const char* name;
    std::string bytes;
    DecodeResult result;
    TextEncoding encoding;
    bool mark;
    size_t line;  // of the fault
};

TEST(TextEncoding, TellsTheFormsApartAndRefusesWhatIsNeither) {
    const std::string text = "漢字《かんじ》\r\nかな\n";
    const std::string sjis = Sjis(text);
    const DecodeCase cases[] = {
        {"Shift-JIS", sjis, DecodeResult::Done, TextEncoding::ShiftJis, false, 0},
        {"UTF-8", text, DecodeResult::Done, TextEncoding::Utf8, false, 0},
        {"UTF-8 with its mark", "\xef\xbb\xbf" + text, DecodeResult::Done, TextEncoding::Utf8, true, 0},
        {"UTF-16 little-endian", Utf16(text, false), DecodeResult::Done, TextEncoding::Utf16LittleEndian, true, 0},
        {"UTF-16 big-endian", Utf16(text, true), DecodeResult::Done, TextEncoding::Utf16BigEndian, true, 0},
        {"a NUL byte on line 3", sjis + "a\0b"s, DecodeResult::NulByte, TextEncoding::ShiftJis, false, 3},
        {"UTF-16 without its mark", Utf16("ab\n", false).substr(2), DecodeResult::NulByte, TextEncoding::ShiftJis, false, 1},
        {"the UTF-8 mark before Shift-JIS", "\xef\xbb\xbf" + sjis, DecodeResult::NotUtf8, TextEncoding::ShiftJis, false, 1},
        {"0x80 on line 3 after CR-only lines", "a\rb\r\x82\xa0\x80", DecodeResult::NeitherForm, TextEncoding::ShiftJis,
         false, 3},
        {"a lone lead byte at the end", sjis + "\x82", DecodeResult::NeitherForm, TextEncoding::ShiftJis, false, 3},
        {"UTF-16 of an odd length", Utf16(text, false) + "x", DecodeResult::NotUtf16, TextEncoding::Utf16LittleEndian,
         true, 3},
        {"UTF-16 with a lone surrogate on line 2", Utf16("a\n", false) + "\x00\xd8\x41\x00"s, DecodeResult::NotUtf16,
         TextEncoding::Utf16LittleEndian, true, 2},
        // Overlong and surrogate forms are no UTF-8; the text is then Shift-JIS if it can be.
        {"an overlong UTF-8 form", "\xc1\x81", DecodeResult::NeitherForm, TextEncoding::ShiftJis, false, 1},
    };
    for (const DecodeCase& c : cases) {
        DecodedText out;
        // No row expects 99, so a refusal that leaves the line unset fails the comparison.
        size_t line = 99;
        EXPECT_EQ(DecodeText(c.bytes, out, line), c.result) << c.name;
        EXPECT_EQ(out.encoding, c.encoding) << c.name;
        EXPECT_EQ(out.byteOrderMark, c.mark) << c.name;
        if (c.result != DecodeResult::Done) {
            EXPECT_EQ(line, c.line) << c.name;
            continue;
        }
        // Converting back and comparing with the source also shows that no byte order mark got
        // into the Shift-JIS text.
        EXPECT_EQ(Utf8(out.sjis), text) << c.name;
        EXPECT_TRUE(out.standIns.empty()) << c.name;
    }
}

TEST(TextEncoding, StandsInForWhatShiftJisLacksWithACharacterOfTheSameClass) {
    // 𠮟 (U+20B9F) and 鷗 are kanji, ヷ katakana, ゕ hiragana, 〜 (U+301C) none
    // of these; U+E0100 selects a form of the kanji before it.
    const std::string text = "𠮟責《しっせき》鷗ヷゕ〜葛\U000E0100";
    DecodedText out;
    size_t line = 0;
    ASSERT_EQ(DecodeText(text, out, line), DecodeResult::Done);
    EXPECT_EQ(Utf8(out.sjis), "々責《しっせき》々ァぁ?葛々");
    ASSERT_EQ(out.standIns.size(), 6u);
    // Two of these lie above U+FFFF, and each still makes a single record, not one for each
    // surrogate.
    const char32_t originals[] = {0x20B9F, 0x9DD7, 0x30F7, 0x3095, 0x301C, 0xE0100};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(out.standIns[i].original, originals[i]) << i;
    EXPECT_EQ(out.standIns[0].offset, 0u);
    // Offsets count bytes of the converted text: eight double-byte characters stand before the 々
    // for 鷗, so it is at 16.
    EXPECT_EQ(out.standIns[1].offset, Sjis("々責《しっせき》").size());
    EXPECT_EQ(OriginalUtf8(out, 0, out.sjis.size()), text);
    EXPECT_EQ(OriginalUtf8(out, 2, 2), "責");
    EXPECT_TRUE(HasStandIn(out, 0, 1));
    EXPECT_FALSE(HasStandIn(out, 2, Sjis("責《しっせき》").size()));
}

// Takes in texts given as UTF-8 source, each converted to Shift-JIS or, when
// it holds what Shift-JIS lacks, decoded as UTF-8.
RubyHarvest Harvest(std::initializer_list<std::string> texts, uint32_t maxStringLen = 50, EntryStore* store = nullptr) {
    RubyHarvest harvest;
    for (const std::string& t : texts) {
        DecodedText decoded;
        size_t line = 0;
        // An ASSERT would not compile here, since it returns without a value from a function that
        // must return a harvest.
        EXPECT_EQ(DecodeText(t, decoded, line), DecodeResult::Done) << t;
        HarvestText(harvest, decoded);
    }
    // Settling comes once, after the last text, because order and judgement depend on the counts
    // over all texts.
    SettleHarvest(harvest, maxStringLen, store);
    return harvest;
}

// A pair as "base/reading count state other".
std::string Shown(const HarvestedPair& p) {
    // Indexed by the numeric value of the state, so the order here must follow the declaration of
    // PairState.
    static const char* const kStates[] = {"new", "other", "conflict", "known", "refused"};
    std::string s = Utf8(p.base) + "/" + Utf8(p.reading) + " " + std::to_string(p.count) + " " +
                    kStates[static_cast<int>(p.state)];
    return p.other.empty() ? s : s + " " + Utf8(p.other);
}

std::vector<std::string> ShownPairs(const RubyHarvest& harvest) {
    std::vector<std::string> shown;
    for (const HarvestedPair& p : harvest.pairs) shown.push_back(Shown(p));
    return shown;
}

// The store comes from CreateEntryStore and has to go back through DestroyEntryStore, not a plain
// delete.
struct StoreDeleter {
    void operator()(EntryStore* s) const { DestroyEntryStore(s); }
};
using StorePtr = std::unique_ptr<EntryStore, StoreDeleter>;

StorePtr StoreOf(std::initializer_list<std::pair<const char*, const char*>> entries, uint32_t maxEntries = 100) {
    StorePtr store(CreateEntryStore(maxEntries, 50, StoreCallbacks{}));
    // Appended in order: the first given is the most recently used.
    Entry** end = &store->head;
    // Each entry's flags are set to its position, 0, 1 and so on, so that later rows show which
    // entries were there from the start. The link and the count are kept by hand; the loop does
    // not check maxEntries.
    for (auto [key, ruby] : entries) {
        *end = store->NewEntry(static_cast<int32_t>(store->count), Sjis(key).c_str(), Sjis(ruby).c_str());
        end = &(*end)->next;
        ++store->count;
    }
    return store;
}

std::vector<std::string> StoreRows(EntryStore& store) {
    std::vector<std::string> rows;
    for (const Entry* e = store.Head(); e; e = e->next)
        rows.push_back(std::to_string(e->flags) + ":" + Utf8(e->key) + "=" + Utf8(e->ruby));
    return rows;
}

TEST(Harvest, CountsPairsAcrossTextsMostFrequentFirstThenAsFirstMet) {
    // 乙 ties with 甲 and was met first, in the first text; 丙 and 丁 tie in
    // the order they stand. A ruby inside a note and the quote of side dots
    // are no pairs.
    RubyHarvest h = Harvest({Sjis("乙《おつ》丁《てい》"),
                             "甲《こう》丙《へい》甲《こう》乙《おつ》\n大事《だいじ》［＃「大事《だいじ》」に傍点］"});
    EXPECT_EQ(h.texts, 2u);
    // Two rubies in the first text and five in the second; the one repeated inside the note is not
    // counted. 乙 reaches 2 although one text is Shift-JIS and the other UTF-8.
    EXPECT_EQ(h.rubies, 7u);
    EXPECT_EQ(ShownPairs(h), (std::vector<std::string>{"乙/おつ 2 new", "甲/こう 2 new", "丁/てい 1 new",
                                                       "丙/へい 1 new", "大事/だいじ 1 new"}));
}

TEST(Harvest, JudgesEachReadingAgainstTheDictionaryAndTheOtherReadings) {
    StorePtr store = StoreOf({{"朝", "あさ"}, {"猫", "びょう"}});
    // Of 犬's two readings, as frequent, the first met is taken; 日本's more
    // frequent one is, though met second.
    RubyHarvest h = Harvest({Sjis("朝《あさ》朝《あした》猫《ねこ》犬《いぬ》犬《けん》犬《けん》犬《いぬ》"
                                  "日本《にっぽん》日本《にほん》日本《にほん》鳥《とり》")},
                            50, store.get());
    EXPECT_EQ(ShownPairs(h), (std::vector<std::string>{
                                 "犬/いぬ 2 new", "犬/けん 2 other いぬ", "日本/にほん 2 new", "朝/あさ 1 known",
                                 "朝/あした 1 conflict あさ", "猫/ねこ 1 conflict びょう", "日本/にっぽん 1 other にほん",
                                 "鳥/とり 1 new"}));
    HarvestCounts c = CountHarvest(h);
    EXPECT_EQ(c.pairs, 8u);
    // Added counts the pairs judged new: 犬/いぬ, 日本/にほん and 鳥/とり. Nothing has gone into the store
    // yet. The five kinds add up to the eight pairs.
    EXPECT_EQ(c.added, 3u);
    EXPECT_EQ(c.otherReadings, 2u);
    EXPECT_EQ(c.conflicts, 2u);
    EXPECT_EQ(c.known, 1u);
    EXPECT_EQ(c.notEntries, 0u);
}

struct RefusalCase {
    const char* line;
    PairRefusal refusal;
};

// Lengths are judged in Shift-JIS bytes: ten double-byte characters make 20, and a further "a"
// makes 21. The reading that is too long has 14 kana, or 28 bytes.
TEST(Harvest, RefusesPairsThatCannotBeEntries) {
    // Twenty bytes fit MaxStringLen 20, twenty-one do not.
    const RefusalCase cases[] = {
        {"こゝろ《こころ》", PairRefusal::KanaBase},
        {"いすゞ《いすず》", PairRefusal::KanaBase},
        {"ロンドン《倫敦》", PairRefusal::KanaBase},
        {"空《》", PairRefusal::EmptyReading},
        {"※［＃「木＋冬」、U+6723］《ひいらぎ》", PairRefusal::NotationInBase},
        {"｜a》b《えーびー》", PairRefusal::NotationInBase},
        {"記号《きごう｜》", PairRefusal::NotationInReading},
        {"記《き※［＃小書き片仮名ケ］》", PairRefusal::NotationInReading},
        {"｜タブ\t入り《たぶいり》", PairRefusal::ControlCharacter},
        {"記《き\tごう》", PairRefusal::ControlCharacter},
        {"𠮟責《しっせき》", PairRefusal::NoShiftJisForm},
        {"波《なみ〜》", PairRefusal::NoShiftJisForm},
        {"｜二十文字の鍵です十字《かぎ》", PairRefusal::None},
        {"｜二十一文字の鍵です十a《かぎ》", PairRefusal::BaseTooLong},
        {"鍵《かぎかぎかぎかぎかぎかぎかぎ》", PairRefusal::ReadingTooLong},
        {"ヴァイオリン風《ゔぁいおりんふう》", PairRefusal::NoShiftJisForm},
        {"Ｘ線《えっくすせん》", PairRefusal::None},
    };
    for (const RefusalCase& c : cases) {
        RubyHarvest h = Harvest({c.line}, 20);
        // Stops the test here if there is no pair, since the next lines index the first one.
        ASSERT_EQ(h.pairs.size(), 1u) << c.line;
        EXPECT_EQ(h.pairs[0].refusal, c.refusal) << c.line;
        EXPECT_EQ(h.pairs[0].state == PairState::NotEntry, c.refusal != PairRefusal::None) << c.line;
    }
    RubyHarvest h = Harvest({"森𠮟責《もりしっせき》"});
    EXPECT_EQ(h.pairs[0].shownBase, "森𠮟責");
    EXPECT_EQ(h.pairs[0].shownReading, "もりしっせき");
    EXPECT_EQ(Utf8(h.pairs[0].base), "森々責");
}

TEST(Harvest, ReadsTextFilesInEveryFormTheSame) {
    const std::string dir = std::string(YOMIX_TEST_DATA_DIR) + "/harvest/";
    RubyHarvest sjis, utf8;
    TextFailure failure;
    ASSERT_TRUE(HarvestTextFile(sjis, dir + "etext-sjis-crlf.txt", failure));
    ASSERT_TRUE(HarvestTextFile(utf8, dir + "etext-utf8-bom-lf.txt", failure));
    // Reading a file only gathers its rubies; both harvests must be settled before their lists can
    // be compared.
    SettleHarvest(sjis, 50, nullptr);
    SettleHarvest(utf8, 50, nullptr);
    EXPECT_EQ(ShownPairs(sjis), ShownPairs(utf8));
    EXPECT_EQ(sjis.rubies, 33u);
    EXPECT_EQ(sjis.pairs.size(), 31u);

    SjisTempDir temp;
    // One harvest goes through all three failures, so the checks at the end show that a refused
    // file leaves nothing behind in it.
    RubyHarvest none;
    EXPECT_FALSE(HarvestTextFile(none, temp.Path("missing.txt"), failure));
    EXPECT_EQ(failure.kind, TextFailure::CannotOpen);
    EXPECT_NE(failure.systemError, 0);
    WriteFileBytes(temp.Path("binary.txt"), Sjis("漢字《かんじ》\n") + "\0"s);
    EXPECT_FALSE(HarvestTextFile(none, temp.Path("binary.txt"), failure));
    EXPECT_EQ(failure.kind, TextFailure::NotText);
    EXPECT_EQ(failure.decode, DecodeResult::NulByte);
    EXPECT_EQ(failure.line, 2u);
    WriteFileBytes(temp.Path("large.txt"), "");
    // Growing the file fills it with zero bytes, which would be refused as NUL bytes if decoded.
    // TooLarge therefore shows that the size is judged first.
    std::filesystem::resize_file(FsPath(temp.Path("large.txt")), MaxHarvestTextSize + 1);
    EXPECT_FALSE(HarvestTextFile(none, temp.Path("large.txt"), failure));
    EXPECT_EQ(failure.kind, TextFailure::TooLarge);
    EXPECT_EQ(none.texts, 0u);
    EXPECT_TRUE(none.pairs.empty());
}

// The pointers lead into the harvest's own vector, so it must outlive them and not change
// meanwhile. A temporary harvest will do only within the same full expression.
std::vector<const HarvestedPair*> Chosen(const RubyHarvest& h) {
    std::vector<const HarvestedPair*> chosen;
    for (const HarvestedPair& p : h.pairs) chosen.push_back(&p);
    return chosen;
}

TEST(Harvest, AddsAfterTheStoresOwnEntriesAndNeverBeyondItsLimit) {
    StorePtr store = StoreOf({{"朝", "あさ"}, {"猫", "びょう"}}, 4);
    // Cleared so that the check below can only pass if adding sets it.
    store->dirty = false;
    RubyHarvest h = Harvest({Sjis("犬《いぬ》犬《いぬ》犬《いぬ》鳥《とり》鳥《とり》猫《ねこ》魚《さかな》空《》")}, 50,
                            store.get());
    // The refused pair is passed too and left out; 魚 finds no room.
    AddedPairs added = AddHarvestedPairs(*store, Chosen(h), 0);
    // Pairs go in by frequency: 犬 (3) and 鳥 (2) take the two free places. 猫 is in the store
    // already, so its reading is replaced in place, keeping its flag 1 and needing no room.
    EXPECT_EQ(added.added, 2u);
    EXPECT_EQ(added.replaced, 1u);
    EXPECT_EQ(added.noRoom, 1u);
    EXPECT_EQ(StoreRows(*store), (std::vector<std::string>{"0:朝=あさ", "1:猫=ねこ", "0:犬=いぬ", "0:鳥=とり"}));
    EXPECT_TRUE(store->dirty);
    EXPECT_EQ(store->Count(), 4u);

    // Judged before 犬 went in: by now it is there, and stays as it is.
    added = AddHarvestedPairs(*store, Chosen(Harvest({Sjis("犬《けん》")})), 2);
    // The store is full by now, yet the pair counts as present and not as without room: the key is
    // looked up first.
    EXPECT_EQ(added.present, 1u);
    EXPECT_EQ(added.added, 0u);
    EXPECT_EQ(StoreRows(*store)[2], "0:犬=いぬ");
}

TEST(DictionaryExport, WritesUtf8WithTheMarkTheHeaderAndCrLfAndNeverOverTheDataFile) {
    SjisTempDir temp;
    // In Shift-JIS the second byte of 表 is 0x5C, the backslash, so an export that treated bytes as
    // characters could spoil it.
    StorePtr store = StoreOf({{"漢字", "かんじ"}, {"表", "ひょう"}});
    // Only the 3 appears in the exported row; the 0x10000 bit is left out.
    store->head->next->flags = 0x10003;
    // A lone lead byte is no character. It is written as U+FFFD, and its entry is the one counted
    // as lossy.
    Entry* broken = store->NewEntry(0, "\x82", "x");
    store->head->next->next = broken;
    ++store->count;
    // The export compares its target with this name. The file itself is not created until later,
    // so the directory should hold just the export when it is listed.
    store->SetFileName(temp.Path("YomixData.tsv").c_str());

    const std::string out = temp.Path(Sjis("書き出し.txt"));
    WriteFileBytes(out, "an earlier export");
    ExportOutcome outcome = ExportDictionary(*store, out);
    EXPECT_EQ(outcome.result, ExportOutcome::Done);
    EXPECT_EQ(outcome.entries, 3u);
    EXPECT_EQ(outcome.lossy, 1u);
    EXPECT_EQ(ReadFileBytes(out), "\xef\xbb\xbf" "フラグ\tキー文字列\tルビ文字列\r\n0\t漢字\tかんじ\r\n3\t表\tひょう\r\n"
                                  "0\t\xef\xbf\xbd\tx\r\n");
    EXPECT_EQ(temp.Entries().size(), 1u) << "a temporary file left";

    WriteFileBytes(temp.Path("YomixData.tsv"), DataFileHeader);
    EXPECT_EQ(ExportDictionary(*store, temp.Path("YomixData.tsv")).result, ExportOutcome::DataFileItself);
    EXPECT_EQ(ReadFileBytes(temp.Path("YomixData.tsv")), DataFileHeader);
    // The directory "gone" does not exist, so the file cannot be created there.
    ExportOutcome failed = ExportDictionary(*store, temp.Path("gone") + PathSep + "x.txt");
    EXPECT_EQ(failed.result, ExportOutcome::Failed);
    EXPECT_NE(failed.error, 0);
}

}  // namespace
