#include "base/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/filesys.h"
#include "base/ini_file.h"
#include "base/keyboard_layout.h"
#include "notation/notation.h"
#include "sjis_text.h"
#include "temp_folder.h"

namespace {

// Shift-JIS texts used below.
const std::string kBouten = "\x96T\x93_";                   // 傍点
// Second bytes that are printable ASCII stand as characters: 0x96 0x54 is written \x96T. This
// works because T and _ are no hex digits; a following digit or a letter from A to F would be
// swallowed by the escape.
const std::string kJanomeBouten = "\x8E\xD6\x82\xCC\x96\xDA\x96T\x93_";  // 蛇の目傍点
const std::string kBousen = "\x96T\x90\xFC";                // 傍線
const std::string kKaiPage = "\x89\xFC\x83y\x81[\x83W";      // 改ページ
const std::string kMemoTitle = " - \x83\x81\x83\x82\x92\xA0";  // " - メモ帳"

std::vector<std::string> Names(const char* list) {
    std::vector<std::string> names;
    // The views own no text, and the next load rewrites the list buffers, so the names are copied
    // out.
    for (std::string_view name : ListNames(list)) names.emplace_back(name);
    return names;
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the test body be skipped, so no test runs without its
        // folder.
        ASSERT_TRUE(folder.Ok());
        std::memset(&block, 0xA5, sizeof block);  // nothing may depend on what was there
    }
    // Writes an INI file of the given lines and loads it.
    void LoadLines(const std::string& lines) {
        WriteBytes(ini, "[Application]\r\n" + lines);
        Load();
    }
    // Called directly where the file must stay as a save left it, or where there is none.
    void Load() { LoadSettings(ini, folder.Dir(), settings, block); }

    // Must be declared before ini, whose initializer asks it for a path; members are initialized
    // in the order of declaration.
    TempFolder folder;
    std::string ini = folder.File("Yomix.ini");
    // Settings and block are not reset between loads in one test. A key absent from the file must
    // therefore be set to its default, or the previous case would show through.
    Settings settings;
    SharedBlock block;
};

TEST_F(SettingsTest, WithoutAFileEveryKeyTakesItsDefault) {
    SelectNotationSet(true);  // loading binds the plain-text set again
    Load();
    EXPECT_FALSE(SysFileExists(ini));  // loading writes nothing

    EXPECT_EQ(settings.maxStringLen, 50u);
    EXPECT_EQ(settings.maxDataSave, 10000u);
    EXPECT_EQ(settings.keyDownWait, 100);
    EXPECT_EQ(settings.waitForEditor, 1);
    EXPECT_EQ(settings.editorTimeout, 2000);
    EXPECT_EQ(settings.unuseEveryTime, 0);
    EXPECT_EQ(settings.defaultFlags, 0);
    EXPECT_EQ(settings.rubyType, 0);
    EXPECT_FALSE(HtmlNotationSelected());
    EXPECT_EQ(std::string(settings.dataFile), folder.Dir() + "YomixData.tsv");
    EXPECT_EQ(settings.getKeyString, 0);
    EXPECT_EQ(settings.rubyDlgWidth, 0);
    EXPECT_EQ(settings.rubyDlgHeight, 0);

    EXPECT_EQ(settings.barWhenUnknown, 0);

    // Every style readers know, and one on the left of the text.
    std::vector<std::string> dots = Names(settings.sideDotList);
    ASSERT_EQ(dots.size(), 10u);
    EXPECT_EQ(dots.front(), kBouten);
    EXPECT_EQ(dots[7], kJanomeBouten);
    EXPECT_EQ(Utf8(dots[8]), "ばつ傍点");
    EXPECT_EQ(Utf8(dots[9]), "左に傍点");
    std::vector<std::string> lines = Names(settings.sideLineList);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines.front(), kBousen);
    EXPECT_EQ(Utf8(lines[1]) + Utf8(lines[2]) + Utf8(lines[3]) + Utf8(lines[4]) + Utf8(lines[5]),
              "二重傍線鎖線破線波線左に傍線");
    std::vector<std::string> notes = Names(settings.noteList);
    ASSERT_EQ(notes.size(), 9u);
    EXPECT_EQ(notes.front(), kKaiPage);
    EXPECT_EQ(notes[7], "\x81u%K\x81v\x82\xC9\x81u\x83}\x83}\x81v\x82\xCC\x92\x8D\x8BL");  // 「%K」に「ママ」の注記

    EXPECT_EQ(KeyComboValue(block.hotKey), 123);                       // F12
    EXPECT_EQ(KeyComboValue(block.hotKey2), 123 | KeyModShift << 8);   // Shift+F12
    EXPECT_EQ(block.useHotKey2, 0);
    EXPECT_EQ(KeyComboValue(block.hotKey3), 0);
    EXPECT_EQ(block.useHotKey3, 0);
    EXPECT_EQ(block.title[0], '\0');
    EXPECT_EQ(block.matchType, MatchSuffix);
    EXPECT_EQ(KeyComboValue(block.copyKey), 'C' | KeyModCtrl << 8);
    EXPECT_EQ(KeyComboValue(block.cutKey), 'X' | KeyModCtrl << 8);
    EXPECT_EQ(KeyComboValue(block.pasteKey), 'V' | KeyModCtrl << 8);
    EXPECT_EQ(KeyComboValue(block.undoKey), 'Z' | KeyModCtrl << 8);
    EXPECT_EQ(KeyComboValue(block.selWordKey), 0);
    EXPECT_EQ(block.scanCodes[0], MapVkToScanCode(123));
    EXPECT_EQ(block.scanCodes[1], MapVkToScanCode(123));
    EXPECT_EQ(block.scanCodes[2], MapVkToScanCode(0));
}

struct ClampCase {
    const char* line;
    unsigned maxStringLen, maxDataSave;
    int keyDownWait;
};

TEST_F(SettingsTest, LimitsAreClamped) {
    const ClampCase cases[] = {
        {"MaxStringLen=5\r\nMaxDataSave=0\r\nKeyDownWait=-1\r\n", 20, 10, 0},
        {"MaxStringLen=-1\r\nMaxDataSave=-1\r\nKeyDownWait=5000\r\n", 200, 30000, 1000},
        {"MaxStringLen=19\r\nMaxDataSave=9\r\nKeyDownWait=0\r\n", 20, 10, 0},
        {"MaxStringLen=20\r\nMaxDataSave=10\r\nKeyDownWait=1000\r\n", 20, 10, 1000},
        {"MaxStringLen=200\r\nMaxDataSave=30000\r\nKeyDownWait=1001\r\n", 200, 30000, 1000},
        {"MaxStringLen=201\r\nMaxDataSave=30001\r\nKeyDownWait=250\r\n", 200, 30000, 250},
        // An empty MaxDataSave is no number: the default stands (see below).
        {"MaxStringLen=abc\r\nMaxDataSave=\r\nKeyDownWait=x\r\n", 20, 10000, 0},
        {"MaxStringLen=0x40\r\nMaxDataSave=4294967295\r\n", 64, 30000, 100},
    };
    for (const ClampCase& c : cases) {
        LoadLines(c.line);
        EXPECT_EQ(settings.maxStringLen, c.maxStringLen) << c.line;
        EXPECT_EQ(settings.maxDataSave, c.maxDataSave) << c.line;
        EXPECT_EQ(settings.keyDownWait, c.keyDownWait) << c.line;
    }
}

// A MaxDataSave the program cannot read as a whole number keeps the default
// and is marked, so the start-up can say so: read as far as it goes, a typo
// like 10,000 would be 10 and throw away all but ten entries.
TEST_F(SettingsTest, AnUnreadableMaxDataSaveKeepsTheDefault) {
    const struct {
        const char* text;
        LimitCheck check;
        unsigned value;
    } cases[] = {
        {"20000", LimitCheck::Read, 20000},   {"+30000", LimitCheck::Read, 30000},
        {"0x2710", LimitCheck::Read, 10000},  {"10", LimitCheck::Read, 10},
        {"5", LimitCheck::Clamped, 10},       {"0", LimitCheck::Clamped, 10},
        {"-1", LimitCheck::Clamped, 30000},   {"99999", LimitCheck::Clamped, 30000},
        {"10,000", LimitCheck::Unreadable, 10000}, {"10000\x8c\xea", LimitCheck::Unreadable, 10000},  // 10000語
        {"1e4", LimitCheck::Unreadable, 10000},    {"", LimitCheck::Unreadable, 10000},
        {"-", LimitCheck::Unreadable, 10000},      {"0x", LimitCheck::Unreadable, 10000},
        {"\x82\x50\x82\x4f\x82\x4f\x82\x4f\x82\x4f", LimitCheck::Unreadable, 10000},  // １００００
    };
    for (const auto& c : cases) {
        unsigned value = 0;
        EXPECT_EQ(CheckMaxDataSave(c.text, value), c.check) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        LoadLines(std::string("MaxDataSave=") + c.text + "\r\n");
        EXPECT_EQ(settings.maxDataSave, c.value) << c.text;
        EXPECT_EQ(settings.maxDataSaveUnreadable, c.check == LimitCheck::Unreadable) << c.text;
    }
    LoadLines("MaxDataSave = \"20000\" \r\n");
    EXPECT_EQ(settings.maxDataSave, 20000u) << "blanks and quotes around the number, as the profile rules take them";
    LoadLines("KeyDownWait=5\r\n");
    EXPECT_EQ(settings.maxDataSave, 10000u);
    EXPECT_FALSE(settings.maxDataSaveUnreadable) << "a missing key is no fault";
}

TEST_F(SettingsTest, EditorWaitsAreReadAndTheTimeoutIsBounded) {
    // Any nonzero WaitForEditor becomes 1, and text that is no number becomes 0. The timeout is
    // kept within 100 to 10000 and is signed, so -5 rises to the lower limit. Lines without
    // WaitForEditor give its default of 1.
    const struct {
        const char* lines;
        int waitForEditor, editorTimeout;
    } cases[] = {
        {"WaitForEditor=0\r\nEditorTimeout=500\r\n", 0, 500},
        {"WaitForEditor=7\r\nEditorTimeout=99\r\n", 1, 100},
        {"WaitForEditor=1\r\nEditorTimeout=100\r\n", 1, 100},
        {"EditorTimeout=10000\r\n", 1, 10000},
        {"EditorTimeout=10001\r\n", 1, 10000},
        {"EditorTimeout=-5\r\n", 1, 100},
        {"WaitForEditor=x\r\nEditorTimeout=x\r\n", 0, 100},
    };
    for (const auto& c : cases) {
        LoadLines(c.lines);
        EXPECT_EQ(settings.waitForEditor, c.waitForEditor) << c.lines;
        EXPECT_EQ(settings.editorTimeout, c.editorTimeout) << c.lines;
    }
}

TEST_F(SettingsTest, DefaultFlagsComeFromTwoKeys) {
    // The values are tested for nonzero, not used as bits: 7 sets the direct flag alone, and -4
    // still sets the other one.
    const struct {
        const char* lines;
        int flags;
    } cases[] = {
        {"DefaultDirect=1\r\n", DefaultFlagDirect},
        {"DefaultEveryTime=-4\r\n", DefaultFlagEveryTime},
        {"DefaultDirect=7\r\nDefaultEveryTime=1\r\n", DefaultFlagDirect | DefaultFlagEveryTime},
        {"DefaultDirect=0\r\nDefaultEveryTime=0\r\n", 0},
    };
    for (const auto& c : cases) {
        LoadLines(c.lines);
        EXPECT_EQ(settings.defaultFlags, c.flags) << c.lines;
    }
}

TEST_F(SettingsTest, ListsEndAtTheFirstEmptyName) {
    // A list that starts with an empty name is an empty list and does not fall back to the default
    // names. Quotes keep the outer blanks of a value, and blanks around an inner comma belong to
    // the names.
    const struct {
        const char* value;
        std::vector<std::string> names;
    } cases[] = {
        {"first,,second", {"first"}},
        {"a,b,c", {"a", "b", "c"}},
        {"a,b,", {"a", "b"}},
        {",a", {}},
        {"\"\"", {}},
        {"\" x , y \"", {" x ", " y "}},
    };
    for (const auto& c : cases) {
        LoadLines(std::string("SideDotList=") + c.value + "\r\nSideLineList=" + c.value + "\r\n");
        EXPECT_EQ(Names(settings.sideDotList), c.names) << c.value;
        EXPECT_EQ(Names(settings.sideLineList), c.names) << c.value;
    }
}

TEST_F(SettingsTest, ALongListIsCutSoThatBothTerminatorsFit) {
    std::string kanji;
    for (int i = 0; i < 40; ++i) kanji += "\x8A\xBF";  // 漢
    // In the second case 254 letters and the comma use up the 255 bytes, so b is lost and the
    // comma leaves no empty name behind. In the third, 255 - 201 = 54 bytes remain, which is 27
    // kanji of two bytes.
    const struct {
        std::string value;
        std::vector<std::string> names;
    } cases[] = {
        // 255 bytes of text are kept, leaving room for two NULs in 257.
        {std::string(300, 'a'), {std::string(255, 'a')}},
        {std::string(254, 'a') + ",b", {std::string(254, 'a')}},
        // 201 bytes before the kanji, then as many whole kanji as fit: 27.
        {std::string(200, 'a') + "," + kanji, {std::string(200, 'a'), kanji.substr(0, 54)}},
    };
    for (const auto& c : cases) {
        LoadLines("NoteList=" + c.value + "\r\n");
        EXPECT_EQ(Names(settings.noteList), c.names);
        // These are the last two bytes of the buffer. Both must be NUL even when the text fills
        // all the space before them, since an empty name is what ends the list.
        EXPECT_EQ(settings.noteList[255], '\0');
        EXPECT_EQ(settings.noteList[256], '\0');
    }
}

TEST_F(SettingsTest, KeyValuesKeepTheirLowByte) {
    LoadLines("HotKey=379\r\nHotKeyModifier=258\r\nCopyKey=-1\r\nCopyModifier=0x102\r\nUseHotKey2=5\r\n"
              "MatchType=3\r\nGetKeyString=1\r\nRubyDlgWidth=640\r\nRubyDlgHeight=-3\r\n");
    // 379 is 0x17B, and its low byte 0x7B is 123. In the same way 258 is 0x102 and leaves 2, which
    // is Ctrl, and -1 leaves 255.
    EXPECT_EQ(block.hotKey.vk, 123);
    EXPECT_EQ(block.hotKey.modifiers, KeyModCtrl);
    EXPECT_EQ(block.copyKey.vk, 255);
    EXPECT_EQ(block.copyKey.modifiers, KeyModCtrl);
    // Unlike WaitForEditor, this flag keeps the number from the file instead of becoming 1.
    EXPECT_EQ(block.useHotKey2, 5);
    EXPECT_EQ(block.matchType, MatchPartial);
    EXPECT_EQ(settings.getKeyString, 1);
    EXPECT_EQ(settings.rubyDlgWidth, 640);
    // Dialog sizes pass through without limits, negative ones included.
    EXPECT_EQ(settings.rubyDlgHeight, -3);
}

TEST_F(SettingsTest, ScanCodesAddTheExtendedFlag) {
    // Home with and without the extended flag, and Insert with extra bits set.
    LoadLines("HotKey=36\r\nHotKeyModifier=8\r\nHotKey2=36\r\nHotKey2Modifier=1\r\nHotKey3=45\r\nHotKey3Modifier=15\r\n");
    EXPECT_EQ(MapVkToScanCode(36), 0x47u);
    EXPECT_EQ(MapVkToScanCode(45), 0x52u);
    EXPECT_EQ(block.scanCodes[0], 0x147u);
    EXPECT_EQ(block.scanCodes[1], 0x47u);
    // Modifier 15 contains the extended bit 8 among others; the sum still gets 0x100 once: 0x52 +
    // 0x100 = 0x152.
    EXPECT_EQ(block.scanCodes[2], 0x152u);

    block.hotKey = {0x7B, 0};  // as the settings sheet leaves it
    block.hotKey3 = {0, KeyModExtended};
    // Changing a key in the block does not touch its scan code, so this call is needed after each
    // edit.
    ComputeScanCodes(block);
    EXPECT_EQ(block.scanCodes[0], MapVkToScanCode(0x7B));
    // Key 0 maps to 0, but its extended flag is still added.
    EXPECT_EQ(block.scanCodes[2], 0x100u);
}

TEST_F(SettingsTest, RubyTypeOneAloneSelectsHtml) {
    // The number is compared, not its spelling, so 0x1 selects HTML too. Other nonzero values mean
    // plain text.
    const struct {
        const char* line;
        bool html;
    } cases[] = {{"RubyType=1\r\n", true}, {"RubyType=2\r\n", false}, {"RubyType=0x1\r\n", true}, {"RubyType=-1\r\n", false}};
    for (const auto& c : cases) {
        LoadLines(c.line);
        EXPECT_EQ(HtmlNotationSelected(), c.html) << c.line;
    }
    // The selected set is not part of the fixture, so plain text is put back for the tests that
    // follow.
    SelectNotationSet(false);
}

TEST_F(SettingsTest, DataFileDefaultsBesideTheExecutable) {
    // A key that is present but empty counts as absent here, unlike an empty name list.
    LoadLines("DataFile=\r\n");
    EXPECT_EQ(std::string(settings.dataFile), folder.Dir() + "YomixData.tsv");
    LoadLines("DataFile=D:\\\x95\x5C\\words.tsv\r\n");  // 表 ends in a backslash byte
    EXPECT_EQ(std::string(settings.dataFile), "D:\\\x95\x5C\\words.tsv");

    // A default that would not fit stays empty instead of naming a cut path.
    WriteBytes(ini, "");
    // 250 letters, the slash and the 13 characters of the default name come to 264 bytes.
    std::string longDir(250, 'd');
    LoadSettings(ini, longDir + "/", settings, block);
    EXPECT_EQ(settings.dataFile[0], '\0');
}

TEST_F(SettingsTest, TitleIsSavedBetweenQuotesAndKeepsItsLeadingBlank) {
    Load();
    std::strcpy(block.title, kMemoTitle.c_str());
    ASSERT_TRUE(SaveSheetSettings(ini, settings, block));
    // Without the quotes the leading blank would be lost on reading.
    EXPECT_NE(ReadBytes(ini).find("\r\nTitle=\"" + kMemoTitle + "\"\r\n"), std::string::npos);
    // Leaves no terminator in the buffer, so the comparison below holds only if loading writes
    // one.
    std::memset(block.title, 'x', sizeof block.title);
    Load();
    EXPECT_EQ(std::string(block.title), kMemoTitle);
}

TEST_F(SettingsTest, ATitleWithALineBreakIsNotWrittenButTheKeysAre) {
    // SetUp left the block full of filler bytes; loading gives the other fields real values before
    // they are saved.
    Load();
    // Written as it stands, this title would end its line and open a section of its own with a key
    // in it.
    std::strcpy(block.title, "x\r\n[Evil]\r\nHotKey=1");
    block.hotKey = {0x71, KeyModAlt};
    // False reports the title that was left out; the other keys are still in the file, as the next
    // load shows.
    EXPECT_FALSE(SaveSheetSettings(ini, settings, block));
    EXPECT_EQ(ReadBytes(ini).find("Evil"), std::string::npos);
    Load();
    EXPECT_EQ(block.title[0], '\0');
    EXPECT_EQ(KeyComboValue(block.hotKey), 0x71 | KeyModAlt << 8);
}

TEST_F(SettingsTest, SavedSheetSettingsLoadIntoTheSameBlock) {
    // The file has a comment, a key the sheet does not edit, another section, and a HotKey that
    // must be replaced where it stands.
    WriteBytes(ini, "; mine\r\n[Application]\r\nMaxStringLen=80\r\nHotKey=1\r\n[Window]\r\nLeft=5\r\n");
    Load();
    SharedBlock saved = block;
    saved.hotKey = {0x24, KeyModExtended | KeyModAlt};
    saved.hotKey2 = {0x70, KeyModShift | KeyModCtrl};
    saved.hotKey3 = {0xFF, 0xFF};
    saved.useHotKey2 = 1;
    saved.useHotKey3 = -2;
    // The whole title buffer is compared later, so the bytes behind the text must be zero here,
    // and loading must clear them too.
    std::memset(saved.title, 0, sizeof saved.title);
    std::memset(saved.title, '\x8A', 254);  // 127 kanji 檜 (0x8A 0x8A) in 254 bytes: the most that fits
    saved.matchType = MatchExact;
    saved.copyKey = {0x2D, KeyModCtrl};
    saved.cutKey = {0x2E, KeyModShift};
    saved.pasteKey = {0x2D, KeyModShift};
    saved.undoKey = {0x08, KeyModAlt};
    saved.selWordKey = {0x57, KeyModCtrl | KeyModShift};
    settings.getKeyString = 1;
    ASSERT_TRUE(SaveSheetSettings(ini, settings, saved));

    // A block that differs in every byte the sheet settings fill.
    Settings loaded;
    std::memset(reinterpret_cast<char*>(&block) + SharedSettingsOffset, 0x5A, SharedSettingsSize);
    // Window handle, messages and ready flag lie inside the compared section but do not come from
    // the file, so they are put back by hand after the fill.
    block.mainWindow = saved.mainWindow;
    std::memcpy(block.messages, saved.messages, sizeof block.messages);
    block.ready = saved.ready;
    LoadSettings(ini, folder.Dir(), loaded, block);

    // The keys in saved were changed after its scan codes were computed, while loading has just
    // computed those of block. Without this call the two sections would differ.
    ComputeScanCodes(saved);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&block) + SharedSettingsOffset,
                          reinterpret_cast<const char*>(&saved) + SharedSettingsOffset, SharedSettingsSize),
              0);
    EXPECT_EQ(loaded.getKeyString, 1);
    EXPECT_EQ(loaded.maxStringLen, 80u);  // hand-written keys stay
    EXPECT_EQ(IniGetInt(ini, "Window", "Left", 0), 5);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the file. HotKey=36 stands where HotKey=1 was.
    EXPECT_EQ(ReadBytes(ini).rfind("; mine\r\n[Application]\r\nMaxStringLen=80\r\nHotKey=36\r\n", 0), 0u);
    // Key bytes stand in the file as unsigned values.
    EXPECT_NE(ReadBytes(ini).find("\r\nHotKey3=255\r\nHotKey3Modifier=255\r\n"), std::string::npos);
}

TEST_F(SettingsTest, DialogSizeAndDataFileAreWrittenAlone) {
    settings.rubyDlgWidth = 420;
    settings.rubyDlgHeight = -1;
    ASSERT_TRUE(SaveDialogSize(ini, settings));
    ASSERT_TRUE(SaveDataFileName(ini, "C:\\dict\\\x95\x5C.tsv"));
    // The exact bytes show that the savers create the file and add nothing but their own keys. The
    // path is written without quotes, unlike the title.
    EXPECT_EQ(ReadBytes(ini), "[Application]\r\nRubyDlgWidth=420\r\nRubyDlgHeight=-1\r\nDataFile=C:\\dict\\\x95\x5C.tsv\r\n");
    Load();
    EXPECT_EQ(settings.rubyDlgWidth, 420);
    EXPECT_EQ(settings.rubyDlgHeight, -1);
    EXPECT_EQ(std::string(settings.dataFile), "C:\\dict\\\x95\x5C.tsv");
}

TEST_F(SettingsTest, BarWhenUnknownOneAloneAsksForTheBar) {
    const struct {
        const char* line;
        int bar;
    } cases[] = {{"BarWhenUnknown=1\r\n", 1}, {"BarWhenUnknown=0\r\n", 0}, {"BarWhenUnknown=2\r\n", 0},
                 {"BarWhenUnknown=x\r\n", 0}, {"", 0}};
    for (const auto& c : cases) {
        LoadLines(c.line);
        EXPECT_EQ(settings.barWhenUnknown, c.bar) << c.line;
    }
}

// What the notation page saves is what the next start reads, lists whose
// names have blanks or quotes at their ends included.
TEST_F(SettingsTest, NotationSettingsSaveAndLoadBack) {
    LoadLines("Title=\" - x\"\r\nMaxDataSave=500\r\n");
    settings.rubyType = 1;
    settings.barWhenUnknown = 1;
    const std::vector<std::string> dots = {" a", Sjis("丸傍点"), "\"q\""};
    ASSERT_EQ(CheckListNames(dots), ListProblem::None);
    SetListNames(dots, settings.sideDotList);
    SetListNames({Sjis("波線")}, settings.sideLineList);
    SetListNames({Sjis("<地から２字上げ"), Sjis("改ページ")}, settings.noteList);
    settings.maxStringLen = 120;
    settings.maxDataSave = 20000;
    ASSERT_TRUE(SaveNotationSettings(ini, settings));
    Settings loaded;
    LoadSettings(ini, folder.Dir(), loaded, block);
    EXPECT_EQ(loaded.rubyType, 1);
    EXPECT_TRUE(HtmlNotationSelected());
    EXPECT_EQ(loaded.barWhenUnknown, 1);
    EXPECT_EQ(Names(loaded.sideDotList), dots);
    EXPECT_EQ(Names(loaded.sideLineList), std::vector<std::string>{Sjis("波線")});
    EXPECT_EQ(Names(loaded.noteList), (std::vector<std::string>{Sjis("<地から２字上げ"), Sjis("改ページ")}));
    EXPECT_EQ(loaded.maxStringLen, 120u);
    EXPECT_EQ(loaded.maxDataSave, 20000u);
    EXPECT_STREQ(block.title, " - x");  // the other keys stay
    SelectNotationSet(false);
}

TEST(SettingsLists, NamesThatTheFileCannotKeepAreRefused) {
    const struct {
        std::vector<std::string> names;
        ListProblem problem;
    } cases[] = {
        {{"a", "b"}, ListProblem::None},
        {{}, ListProblem::None},
        {{"a", ""}, ListProblem::EmptyName},
        {{"a,b"}, ListProblem::Comma},
        {{std::string(255, 'x')}, ListProblem::None},
        {{std::string(256, 'x')}, ListProblem::TooLong},
        {{std::string(127, 'x'), std::string(127, 'y')}, ListProblem::None},
        {{std::string(127, 'x'), std::string(128, 'y')}, ListProblem::TooLong},
        {{"a\r\nb"}, ListProblem::NotKept},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckListNames(c.names), c.problem) << c.names.size();
    // The INI reader's bounds, for the settings sheet to use as they are.
    EXPECT_EQ(CheckedMaxStringLen(19), 20u);
    EXPECT_EQ(CheckedMaxStringLen(-1), 200u);
    EXPECT_EQ(CheckedMaxDataSave(30001), 30000u);
    EXPECT_EQ(CheckedMaxDataSave(77), 77u);
}

TEST_F(SettingsTest, SavesFailWithoutAFolder) {
    // A saver creates a missing file but not a missing folder, and reports that by returning
    // false.
    std::string nowhere = folder.File("missing") + "/Yomix.ini";
    EXPECT_FALSE(SaveDialogSize(nowhere, settings));
    EXPECT_FALSE(SaveDataFileName(nowhere, "x"));
    EXPECT_FALSE(SaveSheetSettings(nowhere, settings, block));
}

TEST(SettingsIniPath, IsBesideTheExecutable) {
    std::string path = IniPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path, ExecutableDirectory() + "Yomix.ini");
}

}  // namespace
