// Rules of the settings pages that need no window: the title list's cuts and
// its case-blind de-duplication, the order of each page's checks, and how a
// confirmed working copy goes back into the shared block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/keyboard_layout.h"
#include "base/require_text.h"
#include "res/settings_ids.h"
#include "settings/page_checks.h"
#include "settings/sheet_copy.h"
#include "settings/title_list.h"
#include "sjis_text.h"

namespace {

// The text is converted to Shift-JIS once and the bytes are then appended, so a two-byte character
// gives 2 * times bytes. Zero times gives an empty string.
std::string Repeat(const char* utf8, int times) {
    std::string one = Sjis(utf8);
    std::string all;
    for (int i = 0; i < times; ++i) all += one;
    return all;
}

// "ぁ" is 0x82 0x9F: both of its bytes are possible lead and trail bytes, so
// only a walk from the start tells which is which.
TEST(ListedTitle, CutsAtCharacterBoundariesByMatchChoice) {
    const std::string ascii300(300, 'x');
    const std::string oddLeads = "a" + Repeat("ぁ", 150);           // 301 bytes, leads at odd offsets
    const std::string evenLeads = "ab" + Repeat("ぁ", 149);         // 300 bytes, leads at even offsets
    const std::string oddLeadsB = "a" + Repeat("ぁ", 150) + "b";    // 302 bytes
    struct Case {
        const char* what;
        std::string title;
        int match;
        size_t start, length;  // the entry as a piece of the title
    };
    // An entry holds at most 255 bytes. A suffix of 300 bytes starts at 300 - 255 = 45; in
    // evenLeads that is a trail byte, so the start moves on to 46 and 254 bytes remain. A prefix
    // covers offsets 0 to 254; in evenLeads offset 254 is a lead byte whose partner would be lost,
    // so it is dropped. Match -1 is cut like a prefix, not like a suffix.
    const Case cases[] = {
        {"short title, suffix", "Notepad", 2, 0, 7},
        {"short title, exact", "Notepad", 0, 0, 7},
        {"255 bytes, suffix", std::string(255, 'y'), 2, 0, 255},
        {"256 bytes, suffix", std::string(256, 'y'), 2, 1, 255},
        {"300 bytes, suffix", ascii300, 2, 45, 255},
        {"300 bytes, prefix", ascii300, 1, 0, 255},
        {"300 bytes, partial", ascii300, 3, 0, 255},
        {"suffix starting on a trail byte", evenLeads, 2, 46, 254},
        {"suffix starting on a trail byte, odd", oddLeads, 2, 47, 254},
        {"suffix starting on a lead byte", oddLeadsB, 2, 47, 255},
        {"prefix ending on a lead byte", evenLeads, 0, 0, 254},
        {"prefix ending on a trail byte", oddLeads, 0, 0, 255},
        {"stored match outside the list", evenLeads, -1, 0, 254},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListedTitle(c.title, c.match), c.title.substr(c.start, c.length)) << c.what;
    }
}

TEST(ListedTitle, EntryOfAKnownTitleInJapanese) {
    // 45 blanks, then 漢字 across bytes 45..48, then more: the suffix entry
    // starts with 漢 whole; one blank fewer and it starts after 漢.
    std::string title = std::string(45, ' ') + Sjis("漢字") + std::string(251, '-');  // 300 bytes
    // The two kanji take 4 bytes, and with 251 dashes they fill the 255 bytes exactly.
    EXPECT_EQ(Utf8(ListedTitle(title, 2)), "漢字" + std::string(251, '-'));
    std::string shifted = std::string(44, ' ') + Sjis("漢字") + std::string(252, '-');
    // Offset 45 is now the second byte of the first kanji, so the whole character goes and the
    // entry has 2 + 252 = 254 bytes.
    EXPECT_EQ(Utf8(ListedTitle(shifted, 2)), "字" + std::string(252, '-'));
}

TEST(TitleCase, EqualWhenOnlyLetterCaseDiffers) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // Adding one fixed distance is not enough for Cyrillic: Ж to ж is 0x8447 to 0x8477, 0x30
    // apart, but О to о is 0x844F to 0x8480, 0x31 apart. Folding byte by byte fails as well, since
    // the second bytes of ア and ヂ are the codes of 'A' and 'a'.
    const Case cases[] = {
        {"Notepad", "NOTEPAD", true},
        {"無題 - メモ帳", "無題 - メモ帳", true},
        {"a.txt - Notepad", "A.TXT - notepad", true},
        {"ＡＢＣ", "ａｂｃ", true},      // full-width Latin
        {"ΑΒΓ", "αβγ", true},            // Greek
        {"ЖОЯ", "жоя", true},            // Cyrillic, around the row's gap at 0x847F
        {"Ё", "ё", true},
        {"abc", "abd", false},
        {"abc", "abcd", false},
        {"", "", true},
        {"ア", "ヂ", false},  // 0x83 0x41 and 0x83 0x61: trail bytes are no letters
        {"ｱ", "ア", false},   // half-width and full-width kana differ
        {"A", "Ａ", false},   // width is no case
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameTitleIgnoringCase(Sjis(c.a), Sjis(c.b)), c.same) << c.a << " / " << c.b;
        // The comparison has to be symmetric, so a fold applied to one side alone would show up
        // here.
        EXPECT_EQ(SameTitleIgnoringCase(Sjis(c.b), Sjis(c.a)), c.same) << c.b << " / " << c.a;
    }
}

// AddUniqueTitle reports whether it appended. On a match it returns false and leaves the list as
// it was, so the spelling that came first is the one that stays.
TEST(TitleCase, FirstOfEqualTitlesStays) {
    std::vector<std::string> list;
    EXPECT_TRUE(AddUniqueTitle(list, Sjis("Memo - Notepad")));
    EXPECT_TRUE(AddUniqueTitle(list, Sjis("メモ帳")));
    EXPECT_FALSE(AddUniqueTitle(list, Sjis("MEMO - NOTEPAD")));
    EXPECT_FALSE(AddUniqueTitle(list, Sjis("メモ帳")));
    // Equality covers the whole title: one more character at the end makes a new entry.
    EXPECT_TRUE(AddUniqueTitle(list, Sjis("Memo - Notepad2")));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(Utf8(list[0]), "Memo - Notepad");
    EXPECT_EQ(Utf8(list[1]), "メモ帳");
}

constexpr KeyCombo kNone{0, 0};
constexpr KeyCombo kF12{0x7B, 0};
constexpr KeyCombo kShiftF12{0x7B, KeyModShift};
// The page checks treat this as an empty field: what counts is the key code, and modifiers alone
// do not make a key.
constexpr KeyCombo kCtrlOnly{0, KeyModCtrl};  // modifiers without a key

// A null label makes focusId meaningless, and ExpectMissing then leaves it unchecked.
struct Expected {
    const char* label;  // UTF-8, null when the page accepts
    int focusId;
};

void ExpectMissing(const MissingField& got, const Expected& want, const char* what) {
    if (!want.label) {
        EXPECT_EQ(got.label, nullptr) << what << ": " << (got.label ? Utf8(got.label) : "");
        return;
    }
    // A fatal failure leaves this helper alone, so RunChecks still goes on to the next case. It
    // also keeps the null label away from Utf8 below.
    ASSERT_NE(got.label, nullptr) << what;
    EXPECT_EQ(Utf8(got.label), want.label) << what;
    EXPECT_EQ(got.focusId, want.focusId) << what;
}

// One case of a page's checks: a change to valid values and what it gives.
template <class Values>
struct CheckCase {
    const char* what;
    // A plain function pointer is enough because the lambdas in the tables capture nothing.
    void (*change)(Values&);
    Expected want;
};

template <class Values, size_t N>
void RunChecks(const Values& valid, const CheckCase<Values> (&cases)[N], MissingField (*check)(const Values&)) {
    for (const CheckCase<Values>& c : cases) {
        // A fresh copy for each case keeps one change from leaking into the next, so the order of
        // the table does not matter.
        Values v = valid;
        c.change(v);
        ExpectMissing(check(v), c.want, c.what);
    }
}

TEST(PageChecks, ConversionKeysPageInOrder) {
    const KeysPageValues valid{kF12, kShiftF12, {0x7A, 0}, true, true, true, {0x25, KeyModCtrl}};
    // The order is key 1, key 2 if in use, key 3 if in use, then the select-word key. That last
    // one is tested here only while key 3 is in use and the editor page was not created; once it
    // exists, its own check covers the key. The field is not on this page, hence focus id 0. Cases
    // with two empty fields pin down which one is reported first.
    const CheckCase<KeysPageValues> cases[] = {
        {"all set", [](KeysPageValues&) {}, {nullptr, 0}},
        {"key 1 has modifiers only, key 2 empty too",
         [](KeysPageValues& v) { v.key1 = kCtrlOnly; v.key2 = kNone; },
         {"変換実行キー", IDC_KEY1}},
        {"key 2 in use and empty", [](KeysPageValues& v) { v.key2 = kCtrlOnly; }, {"キー２", IDC_KEY2}},
        {"key 2 empty but not in use",
         [](KeysPageValues& v) { v.key2 = kNone; v.useKey2 = false; },
         {nullptr, 0}},
        {"key 3 in use and empty, select-word key stored empty",
         [](KeysPageValues& v) { v.key3 = kNone; v.editorPageCreated = false; v.storedSelWordKey = kNone; },
         {"キー３", IDC_KEY3}},
        {"key 3 empty but not in use", [](KeysPageValues& v) { v.key3 = kNone; v.useKey3 = false; }, {nullptr, 0}},
        {"key 3 in use, other page never opened, no select-word key",
         [](KeysPageValues& v) { v.editorPageCreated = false; v.storedSelWordKey = kCtrlOnly; },
         {"単語選択キー", 0}},
        {"key 3 in use, other page opened, no select-word key stored",
         [](KeysPageValues& v) { v.storedSelWordKey = kNone; },
         {nullptr, 0}},
        {"key 3 in use, other page never opened, select-word key stored",
         [](KeysPageValues& v) { v.editorPageCreated = false; },
         {nullptr, 0}},
        {"key 3 not in use, no select-word key",
         [](KeysPageValues& v) { v.useKey3 = false; v.editorPageCreated = false; v.storedSelWordKey = kNone; },
         {nullptr, 0}},
    };
    RunChecks(valid, cases, FirstMissingKeysPageField);
}

TEST(PageChecks, TextEditorPageInOrder) {
    const EditorPageValues valid{false, false, {'C', KeyModCtrl}, {'X', KeyModCtrl}, {'V', KeyModCtrl},
                                 {'Z', KeyModCtrl}, {0x25, KeyModCtrl}, true};
    // The order is title, then the copy or the cut key, paste key, undo key and select-word key.
    // Capturing by copying needs the copy key and ignores cut and undo; capturing by cutting needs
    // cut and undo and ignores copy. The select-word key counts only while key 3 is in use.
    const CheckCase<EditorPageValues> cases[] = {
        {"all set", [](EditorPageValues&) {}, {nullptr, 0}},
        {"everything empty",
         [](EditorPageValues& v) { v = EditorPageValues{true, true, {}, {}, {}, {}, {}, true}; },
         {"タイトル", IDC_TITLE}},
        {"copying without a copy key", [](EditorPageValues& v) { v.copyKey = kNone; }, {"コピーキー", IDC_COPY_KEY}},
        {"copying without cut and undo keys",
         [](EditorPageValues& v) { v.cutKey = kNone; v.undoKey = kNone; },
         {nullptr, 0}},
        {"cutting without a cut key, nor an undo key",
         [](EditorPageValues& v) { v.captureByCut = true; v.cutKey = kNone; v.undoKey = kNone; },
         {"切り取りキー", IDC_CUT_KEY}},
        {"cutting without a copy key",
         [](EditorPageValues& v) { v.captureByCut = true; v.copyKey = kNone; },
         {nullptr, 0}},
        {"paste key with modifiers only", [](EditorPageValues& v) { v.pasteKey = kCtrlOnly; },
         {"貼り付けキー", IDC_PASTE_KEY}},
        {"no paste key, nor an undo key while cutting",
         [](EditorPageValues& v) { v.captureByCut = true; v.pasteKey = kNone; v.undoKey = kNone; },
         {"貼り付けキー", IDC_PASTE_KEY}},
        {"cutting without an undo key",
         [](EditorPageValues& v) { v.captureByCut = true; v.undoKey = kNone; },
         {"アンドゥキー", IDC_UNDO_KEY}},
        {"key 3 in use without a select-word key",
         [](EditorPageValues& v) { v.selWordKey = kNone; },
         {"単語選択キー", IDC_SEL_WORD_KEY}},
        {"key 3 not in use without a select-word key",
         [](EditorPageValues& v) { v.selWordKey = kNone; v.useKey3 = false; },
         {nullptr, 0}},
    };
    RunChecks(valid, cases, FirstMissingEditorPageField);
}

TEST(PageChecks, MessageNamesTheField) {
    EXPECT_EQ(Utf8(NotEnteredMessage(Sjis("キー２").c_str())), "キー２が未入力です。");
    // Empty braces give values with no keys at all, so the first check of the page fires and its
    // label goes straight into the message.
    EXPECT_EQ(Utf8(NotEnteredMessage(FirstMissingKeysPageField({}).label)), "変換実行キーが未入力です。");
}

SharedBlock Filled(unsigned char byte) {
    SharedBlock block;
    // Filling the raw bytes covers any padding too, so a test can judge the block byte by byte.
    std::memset(&block, byte, sizeof block);
    return block;
}

TEST(SheetCopy, CopyTakesTheEditorSectionOnly) {
    SharedBlock live = Filled(0x11);
    SharedBlock working = Filled(0x22);
    CopySheetSection(live, working);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&working);
    // From SharedSettingsOffset to the end of the block the bytes must come from live, and those
    // before it must stay as they were. The assertion stops at the first wrong byte instead of
    // reporting hundreds.
    for (size_t i = 0; i < sizeof working; ++i)
        ASSERT_EQ(bytes[i], i < SharedSettingsOffset ? 0x22 : 0x11) << "byte " << i;
}

TEST(SheetCopy, StoreWritesTheSectionKeepsReadyAndRecomputesScanCodes) {
    SharedBlock live{};
    // The values differ by slot, so a shifted write would be noticed as well as a cleared table.
    // The working copy holds zeros here, because CopySheetSection does not bring these tables
    // over.
    for (uint32_t i = 0; i < SharedTableSize; ++i) {
        live.dialogs[i] = 100 + i;  // open dialogs, written by others meanwhile
        live.owners[i] = 200 + i;
    }
    // This is set before the section is copied, so the working block carries the same handle when
    // it is stored back.
    live.mainWindow = 0x1234;
    live.ready = 1;
    live.hotKey = kF12;

    SharedBlock working{};
    CopySheetSection(live, working);
    // The text has 18 characters, and the 19th byte is its terminator.
    std::memcpy(working.title, "Untitled - Notepad", 19);
    working.matchType = MatchPrefix;
    working.useHotKey2 = 1;
    working.useHotKey3 = 1;
    working.hotKey = {0x25, KeyModExtended};             // Left, the arrow key
    working.hotKey2 = {0x7A, KeyModShift};               // Shift+F11
    working.hotKey3 = {0x24, KeyModExtended | KeyModCtrl};  // Ctrl+Home
    working.copyKey = {'C', KeyModCtrl};
    working.selWordKey = {0x25, KeyModCtrl | KeyModShift};
    working.ready = 0;  // a stale flag in the copy is never written

    StoreSheetSection(working, live);

    EXPECT_EQ(live.ready, 1);
    EXPECT_EQ(live.mainWindow, 0x1234u);
    for (uint32_t i = 0; i < SharedTableSize; ++i) {
        EXPECT_EQ(live.dialogs[i], 100 + i);
        EXPECT_EQ(live.owners[i], 200 + i);
    }
    EXPECT_STREQ(live.title, "Untitled - Notepad");
    EXPECT_EQ(live.matchType, MatchPrefix);
    EXPECT_EQ(live.useHotKey2, 1);
    EXPECT_EQ(live.useHotKey3, 1);
    // The modifiers form the high byte and the key the low one: extended is 8, so the arrow key
    // gives 0x0825, and extended with Ctrl is 8 + 2 = 0x0A.
    EXPECT_EQ(KeyComboValue(live.hotKey), 0x0825);
    EXPECT_EQ(KeyComboValue(live.hotKey3), 0x0A24);
    EXPECT_EQ(KeyComboValue(live.selWordKey), 0x0325);
    // The working copy's scan codes were not set for the new keys, so these values must be
    // computed during the store. The extended flag adds 0x100; Shift on the second key adds
    // nothing.
    EXPECT_EQ(live.scanCodes[0], MapVkToScanCode(0x25) + 0x100);
    EXPECT_EQ(live.scanCodes[1], MapVkToScanCode(0x7A));
    EXPECT_EQ(live.scanCodes[2], MapVkToScanCode(0x24) + 0x100);
    // If the mapping gave 0 for the arrow key, the comparison of scanCodes[0] would still pass,
    // but prove little.
    EXPECT_NE(MapVkToScanCode(0x25), 0u);
}

TEST(SheetCopy, StoreBeforeTheHookMayActLeavesItPaused) {
    // At the first start the sheet closes before the block is filled for the
    // hook library, whose flag is still 0 then.
    SharedBlock live{};
    SharedBlock working{};
    CopySheetSection(live, working);
    // The reverse of the stale flag above: a 1 in the copy must not switch the hook on before the
    // live block is ready.
    working.ready = 1;
    working.hotKey = kF12;
    StoreSheetSection(working, live);
    EXPECT_EQ(live.ready, 0);
    // Scan codes are computed even while the flag is 0, so they already match the stored key when
    // the hook may act.
    EXPECT_EQ(live.scanCodes[0], MapVkToScanCode(0x7B));
}

}  // namespace
