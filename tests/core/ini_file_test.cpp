/*
 * Checks how INI text is read and changed, first on documents held in memory and then through real
 * files in a temporary folder. The in-memory tests build an IniDocument from literal bytes, call
 * the getters or IniSetString on it and compare either the value or the whole text, so a stray
 * change to another line shows up. The file tests go through the path forms of the same calls and
 * also compare the folder's listing, which exposes leftover files. Strings are Shift-JIS bytes, so
 * several cases hold characters whose second byte looks like ASCII punctuation or a letter.
 */
#include "base/ini_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/filesys.h"
#include "temp_folder.h"

namespace {

IniDocument Doc(const std::string& text) { return IniDocument{text}; }

std::string Get(const IniDocument& doc, const char* key, const char* def = "<none>", size_t size = 256) {
    return IniGetString(doc, "Application", key, def, size);
}

struct IntCase {
    const char* line;  // the key's line in [Application]
    int expected;
};

TEST(IniInt, ParsesAsTheProfileFunctionsDo) {
    // Quotes come off before the number is read, a leading zero does not mean octal, and reading
    // stops at the first character that does not fit. Large numbers wrap to 32 bits: 4294967301 -
    // 4294967296 = 5, and -4294967295 becomes 1.
    const IntCase cases[] = {
        {"N=42", 42},
        {"N=   42", 42},
        {"N=\t42  ", 42},
        {"  N  =  7", 7},
        {"N=-7", -7},
        {"N=+7", 7},
        {"N=12abc", 12},
        {"N=1 2", 1},
        {"N=abc", 0},
        {"N=", 0},
        {"N=-", 0},
        {"N=- 5", 0},
        {"N=0x1F", 31},
        {"N=0XfF", 255},
        {"N=-0x10", -16},
        {"N=0x", 0},
        {"N=0xg", 0},
        {"N=012", 12},
        {"N=\"15\"", 15},
        {"N=379", 379},
        {"N=2147483647", INT_MAX},
        {"N=2147483648", INT_MIN},
        {"N=4294967295", -1},
        {"N=4294967296", 0},
        {"N=4294967301", 5},
        {"N=-4294967295", 1},
    };
    for (const IntCase& c : cases) {
        IniDocument doc = Doc(std::string("[Application]\r\n") + c.line + "\r\n");
        // No row expects 99, so the rows that expect 0 prove that a key without usable digits
        // gives 0 and not the default. The default is for keys that are absent.
        EXPECT_EQ(IniGetInt(doc, "Application", "N", 99), c.expected) << c.line;
    }
}

TEST(IniInt, MissingKeyGivesTheDefault) {
    IniDocument doc = Doc("N=1\r\n[Other]\r\nN=2\r\n[Application]\r\nM=3\r\n;N=4\r\n");
    EXPECT_EQ(IniGetInt(doc, "Application", "N", -5), -5);  // only in another section, a comment, or before any
    EXPECT_EQ(IniGetInt(doc, "Missing", "N", 8), 8);
    EXPECT_EQ(IniGetInt(Doc(""), "Application", "N", 77), 77);
    // Section and key are both matched without regard to case, and the 2 shows that the N=1 above
    // the first section is not taken.
    EXPECT_EQ(IniGetInt(doc, "other", "n", 0), 2);
}

// Outer blanks go first, then one matching pair of quotes; blanks inside the quotes stay. A pair
// needs two characters of the same kind, so a lone quote and a mixed pair are left as they are,
// while two quotes alone give an empty value.
TEST(IniString, TrimsAndStripsOnePairOfQuotes) {
    const struct {
        const char* raw;
        const char* expected;
    } cases[] = {
        {"abc", "abc"},
        {"  spaced value \t ", "spaced value"},
        {"\"abc\"", "abc"},
        {"\" padded \"", " padded "},
        {"  \"x\"  ", "x"},
        {"\"\"abc\"\"", "\"abc\""},
        {"'single'", "single"},
        {"\"mixed'", "\"mixed'"},
        {"\"", "\""},
        {"\"\"", ""},
        {"", ""},
        {"a=b", "a=b"},
        {"x ; not a comment", "x ; not a comment"},
    };
    for (const auto& c : cases) {
        IniDocument doc = Doc(std::string("[Application]\nK=") + c.raw + "\n");
        EXPECT_EQ(Get(doc, "K"), c.expected) << c.raw;
    }
}

TEST(IniString, FindsNamesWithoutRegardToAsciiCase) {
    IniDocument doc = Doc("[aPPLICATION]\r\nmaxstringlen=80\r\n");
    EXPECT_EQ(Get(doc, "MaxStringLen"), "80");
    EXPECT_EQ(IniGetString(doc, "APPLICATION", "MAXSTRINGLEN", "", 256), "80");

    // ア is 0x83 0x41 and ヂ is 0x83 0x61: their second bytes differ only in
    // ASCII case, yet they are different names.
    IniDocument kana = Doc("[Application]\r\n\x83\x61=wrong\r\n\x83\x41=right\r\n");
    // Folding case byte by byte would turn 0x61 into 0x41 and return the first line's value, so
    // the comparison has to step by whole characters.
    EXPECT_EQ(Get(kana, "\x83\x41"), "right");
}

TEST(IniString, FirstSectionAndFirstKeyWin) {
    // L stands only in the second [Application]. Sections of the same name are not merged, so the
    // search for it ends with the first one and yields the default.
    IniDocument doc = Doc("[Application]\r\nK=1\r\nK=2\r\n[Application]\r\nK=3\r\nL=4\r\n");
    EXPECT_EQ(Get(doc, "K"), "1");
    EXPECT_EQ(Get(doc, "L"), "<none>");
}

TEST(IniString, AcceptsEveryLineEndingAndALeadingByteOrderMark) {
    // The texts cover LF, a lone CR and CR LF, with and without a break after the last line. If
    // the byte order mark were not skipped, the first line would not begin with '[' and both keys
    // would be missed.
    for (const char* text : {"[Application]\nA=1\nB=2", "[Application]\rA=1\rB=2\r", "[Application]\r\nA=1\r\nB=2\r\n",
                             "\xEF\xBB\xBF[Application]\r\nA=1\r\nB=2"}) {
        IniDocument doc = Doc(text);
        EXPECT_EQ(Get(doc, "A"), "1");
        EXPECT_EQ(Get(doc, "B"), "2");
    }
}

TEST(IniString, SectionNamesMayHoldDoubleByteCharactersEndingInABracket) {
    // ‐ is 0x81 0x5D: its second byte is ']'.
    IniDocument doc = Doc("[ \x81\x5Dx ]\r\nK=v\r\n");
    // A plain byte search for ']' would end the name after 0x81. The blanks just inside the
    // brackets are not part of the name.
    EXPECT_EQ(IniGetString(doc, "\x81\x5Dx", "K", "", 256), "v");
    // Without a closing bracket the name runs to the end of the line.
    EXPECT_EQ(IniGetString(Doc("[Application\r\nK=v\r\n"), "Application", "K", "", 256), "v");
}

TEST(IniString, CutsAtACharacterBoundary) {
    // 漢字表 in Shift-JIS; 表's second byte is a backslash.
    IniDocument doc = Doc("[Application]\r\nK=\x8A\xBF\x8E\x9A\x95\x5C\r\n");
    // The size counts the terminating NUL, so this value of 6 bytes needs 7. Size 6 leaves room
    // for 5 bytes, which would split the third character, so 4 remain; size 4 leaves 3 and keeps
    // 2; size 2 leaves 1 and keeps none.
    EXPECT_EQ(Get(doc, "K", "", 256), "\x8A\xBF\x8E\x9A\x95\x5C");
    EXPECT_EQ(Get(doc, "K", "", 7), "\x8A\xBF\x8E\x9A\x95\x5C");
    EXPECT_EQ(Get(doc, "K", "", 6), "\x8A\xBF\x8E\x9A");
    EXPECT_EQ(Get(doc, "K", "", 4), "\x8A\xBF");
    EXPECT_EQ(Get(doc, "K", "", 2), "");
    EXPECT_EQ(Get(doc, "K", "", 1), "");
    EXPECT_EQ(Get(doc, "K", "", 0), "");
    EXPECT_EQ(Get(doc, "Missing", "a\x8A\xBF", 3), "a");  // the default is cut the same way
    // A null default reads as an empty string.
    EXPECT_EQ(Get(doc, "Missing", nullptr), "");
}

// --- Writing in memory ---

struct SetCase {
    const char* before;
    const char* key;
    const char* value;  // null removes the key
    const char* after;
};

// Only the key's own line changes; new lines end with CR LF.
TEST(IniSet, ChangesOnlyTheKeysLine) {
    // Each row compares the complete text. A replaced line takes the caller's spelling of the key
    // and loses its old blanks, but keeps its own line break, as in "  key = old  \n" becoming
    // "Key=new\n".
    const SetCase cases[] = {
        // replaced in place, whatever the case and blanks of the old line
        {"; settings\n[Other]\nKey=other\n\n[application]\n  key = old  \nweird line\nL=2\n", "Key", "new",
         "; settings\n[Other]\nKey=other\n\n[application]\nKey=new\nweird line\nL=2\n"},
        // an unfinished last line keeps lacking its break
        {"[Application]\nA=1", "A", "9", "[Application]\nA=9"},
        // added after the section's last key, before blank lines and comments
        {"[Application]\nA=1\n\n; next\n[Other]\nB=2\n", "C", "3",
         "[Application]\nA=1\nC=3\r\n\n; next\n[Other]\nB=2\n"},
        {"[Application]\r\n[Other]\r\n", "C", "3", "[Application]\r\nC=3\r\n[Other]\r\n"},
        // an unfinished last line is ended before a line follows it
        {"[Application]\nA=1", "B", "2", "[Application]\nA=1\r\nB=2\r\n"},
        {"[Application]", "B", "2", "[Application]\r\nB=2\r\n"},
        // a new section goes at the end
        {"[Other]\nA=1", "B", "2", "[Other]\nA=1\r\n[Application]\r\nB=2\r\n"},
        {"", "B", "2", "[Application]\r\nB=2\r\n"},
        // removal takes the line with its break; a missing key changes nothing
        {"[Application]\r\nA=1\r\nB=2\r\n", "a", nullptr, "[Application]\r\nB=2\r\n"},
        {"[Application]\r\nB=2\r\n", "Missing", nullptr, "[Application]\r\nB=2\r\n"},
    };
    for (const SetCase& c : cases) {
        IniDocument doc = Doc(c.before);
        // Removing a key that is not there also counts as success.
        ASSERT_TRUE(IniSetString(doc, "Application", c.key, c.value)) << c.before;
        EXPECT_EQ(doc.text, c.after) << c.before;
        EXPECT_EQ(Get(doc, c.key), c.value ? c.value : "<none>") << c.before;
    }
}

TEST(IniSet, RefusesWhatCouldNotBeReadBack) {
    const std::string original = "[Application]\r\nA=1\r\n";
    // Each row would read back as something else if written. A line break in the value would start
    // a new line, here a key B; a leading blank would be trimmed off the name; '=' would end the
    // key early; a leading '[' or ';' would make the line a section or a comment; ']' would end
    // the section name.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Application", "A", "two\r\nB=lines"},
        {"Application", "A", "cr\ronly"},
        {"Application", "", "x"},
        {"Application", " A", "x"},
        {"Application", "A=B", "x"},
        {"Application", "[A]", "x"},
        {"Application", ";A", "x"},
        {"Application", "A\nB", "x"},
        {"App]x", "A", "x"},
        {" Application", "A", "x"},
        {nullptr, "A", "x"},
        {"Application", nullptr, "x"},
    };
    for (const auto& c : cases) {
        IniDocument doc = Doc(original);
        // Streaming a null char pointer is undefined, hence the substitute text for the row
        // without a key.
        EXPECT_FALSE(IniSetString(doc, c.section, c.key, c.value)) << (c.key ? c.key : "(null)");
        EXPECT_EQ(doc.text, original);
    }
}

TEST(IniSet, WrittenValuesReadBack) {
    IniDocument doc;
    // 表 ends in a backslash byte, ‐ in a ']' byte.
    const std::string values[] = {"plain", "\x95\x5C", "\x81\x5D]", "a=b;c", "\"\"", "x\ty"};
    for (const std::string& v : values) {
        // The added quotes are the pair the reader strips, so the value inside comes back exactly,
        // even when it consists of two quotes itself.
        ASSERT_TRUE(IniSetString(doc, "Application", "K", ("\"" + v + "\"").c_str()));
        EXPECT_EQ(Get(doc, "K", "", 1000), v);
    }
    // All the writes went to the same key, so one line with the last value must be left.
    EXPECT_EQ(doc.text, "[Application]\r\nK=\"x\ty\"\r\n");
}

// --- Files ---

class IniFileTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on a path in a
    // folder that was not made.
    void SetUp() override { ASSERT_TRUE(folder.Ok()); }
    // Has to stay declared before path: members are initialized in declaration order, and path's
    // initializer calls folder.
    TempFolder folder;
    std::string path = folder.File("Yomix.ini");
};

TEST_F(IniFileTest, MissingFileGivesDefaults) {
    EXPECT_EQ(IniGetInt(path, "Application", "N", 12), 12);
    EXPECT_EQ(IniGetString(path, "Application", "S", "dflt", 256), "dflt");
    EXPECT_TRUE(folder.Entries().empty());  // reading creates nothing
}

TEST_F(IniFileTest, FirstWriteCreatesTheFileAndSection) {
    ASSERT_TRUE(IniWriteString(path, "Application", "Title", "\" - x\""));
    // Quotes in the value are stored as given; they protect the leading blank, which the read
    // below gets back.
    EXPECT_EQ(ReadBytes(path), "[Application]\r\nTitle=\" - x\"\r\n");
    EXPECT_EQ(IniGetString(path, "Application", "Title", "", 256), " - x");
    ASSERT_TRUE(IniWriteString(path, "Application", "N", "-3"));
    EXPECT_EQ(IniGetInt(path, "application", "n", 0), -3);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Yomix.ini"});  // no temporary file left over
}

TEST_F(IniFileTest, WriteKeepsEveryOtherByte) {
    // Line endings are mixed on purpose, and one line has no '='. A writer that split the text and
    // joined it again with one kind of break would fail the comparison.
    const std::string before =
        "; hand-written\n[Window]\nLeft=10\nTop=20\n\n[Application]\r\nMaxStringLen=80\r\nTitle=old\r\n"
        "garbage without equals\r\n[Z]\rQ=1\r";
    WriteBytes(path, before);
    ASSERT_TRUE(IniWriteString(path, "Application", "Title", "\"new\""));
    const std::string after =
        "; hand-written\n[Window]\nLeft=10\nTop=20\n\n[Application]\r\nMaxStringLen=80\r\nTitle=\"new\"\r\n"
        "garbage without equals\r\n[Z]\rQ=1\r";
    EXPECT_EQ(ReadBytes(path), after);
    EXPECT_EQ(IniGetInt(path, "Window", "Top", 0), 20);
    EXPECT_EQ(IniGetInt(path, "Z", "Q", 0), 1);
}

TEST_F(IniFileTest, SaveWritesTheDocumentAsItIs) {
    IniDocument doc;
    ASSERT_TRUE(IniLoad(path, doc));  // missing: empty
    EXPECT_TRUE(doc.text.empty());
    doc.text = "[A]\nx=\x8A\xBF\n";
    ASSERT_TRUE(IniSave(path, doc));
    IniDocument again;
    ASSERT_TRUE(IniLoad(path, again));
    EXPECT_EQ(again.text, doc.text);
    doc.text = "[B]\r\n";
    ASSERT_TRUE(IniSave(path, doc));  // replaces an existing file
    EXPECT_EQ(ReadBytes(path), "[B]\r\n");
    EXPECT_EQ(folder.Entries().size(), 1u);
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNotReplaced) {
    // A folder stands where the file should be: it can be neither read nor replaced.
    std::filesystem::create_directory(path);
    IniDocument doc;
    // A missing file loads as an empty document with success, so false is what tells an unreadable
    // one apart. Taking it for empty would let a write put a file with a single key in its place.
    EXPECT_FALSE(IniLoad(path, doc));
    EXPECT_FALSE(IniWriteString(path, "Application", "K", "v"));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Yomix.ini"});
}

// A file its owner made read-only is not replaced (a replace would go past
// the mark on some systems), and the reason says why.
TEST_F(IniFileTest, AReadOnlyFileIsNotReplaced) {
    WriteBytes(path, "[Application]\r\nTitle=old\r\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // Clears any earlier error, so that the code checked below comes from the write.
    SetSysLastError(0);
    EXPECT_FALSE(IniWriteString(path, "Application", "Title", "new"));
    EXPECT_EQ(SysLastError(), SysErrorReadOnly);
    EXPECT_EQ(ReadBytes(path), "[Application]\r\nTitle=old\r\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Yomix.ini"});
    auto perms = std::filesystem::status(path).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none) << "still read-only";
    // With only the write permission given back, the same write goes through, which shows that the
    // mark alone had stopped it.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_TRUE(IniWriteString(path, "Application", "Title", "new"));
}

TEST_F(IniFileTest, SaveFailsIntoAMissingFolder) {
    IniDocument doc{"[A]\r\n"};
    // A missing file is no obstacle to writing, but a missing parent folder is, for the plain save
    // as well as for the write of one key.
    EXPECT_FALSE(IniSave(folder.File("no such folder") + "/Yomix.ini", doc));
    EXPECT_FALSE(IniWriteString(folder.File("no such folder") + "/Yomix.ini", "A", "K", "v"));
}

}  // namespace
