#include "base/settings.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/filesys.h"
#include "base/ini_file.h"
#include "base/keyboard_layout.h"
#include "hook/hook_match.h"
#include "notation/default_lists.h"
#include "notation/notation.h"
#include "text/sjis.h"

namespace {

constexpr const char* kSection = "Application";

constexpr char kIniFileName[] = "Yomix.ini";
constexpr char kDataFileName[] = "YomixData.tsv";

// Injected keys wait this long around each key press; a larger value would
// leave the injecting thread blocked for no purpose.
constexpr int kMaxKeyDownWait = 1000;
constexpr int kMinEditorTimeout = 100, kMaxEditorTimeout = 10000;

constexpr unsigned kDefaultMaxDataSave = 10000;

// Too small and negative values end at opposite limits: for 20..200, 5 gives 20, while -1 becomes
// 4294967295 and gives 200.
unsigned ClampUnsigned(int value, unsigned low, unsigned high) {
    unsigned v = static_cast<unsigned>(value);  // a negative value counts as very large
    return v < low ? low : v > high ? high : v;
}

// Higher bits are dropped, not clamped: 379 is 0x17B and gives 0x7B, which is 123.
uint8_t LowByte(int value) { return static_cast<uint8_t>(value & 0xFF); }

// Reads a list into its buffer: every comma becomes a NUL and one more NUL
// follows the text's own. The text is cut to two bytes less than the buffer
// so that both terminators fit.
void ReadList(const IniDocument& doc, const char* key, const char* defaultValue, char (&list)[SettingsListSize]) {
    // A buffer size of 256 yields at most 255 bytes, so the last two of the 257 bytes in list stay
    // zero from the memset.
    std::string text = IniGetString(doc, kSection, key, defaultValue, SettingsListSize - 1);
    std::memset(list, 0, sizeof list);
    // Going byte by byte cannot damage a double-byte character, because a comma (0x2C) lies below
    // the range of Shift-JIS trail bytes. Two commas in a row make an empty name, which ends the
    // list there for ListNames.
    for (size_t i = 0; i < text.size(); ++i) list[i] = text[i] == ',' ? '\0' : text[i];
}

template <size_t N>
void CopyText(const std::string& text, char (&buffer)[N]) {
    // The zero fill supplies the terminator. Text of N bytes or more is cut at N - 1 without
    // regard to double-byte characters, so a caller that cares must shorten it first.
    std::memset(buffer, 0, N);
    std::memcpy(buffer, text.data(), text.size() < N ? text.size() : N - 1);
}

KeyCombo ReadKey(const IniDocument& doc, const char* keyName, int defaultKey, const char* modifierName,
                 int defaultModifier) {
    return {LowByte(IniGetInt(doc, kSection, keyName, defaultKey)),
            LowByte(IniGetInt(doc, kSection, modifierName, defaultModifier))};
}

bool SetInt(IniDocument& doc, const char* key, int value) {
    // The longest value, -2147483648, takes 11 characters and a NUL.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return IniSetString(doc, kSection, key, text);
}

bool SetKey(IniDocument& doc, const char* keyName, const char* modifierName, KeyCombo combo) {
    // The first result is kept aside so that the modifier is set even when the key code could not
    // be.
    bool keyOk = SetInt(doc, keyName, combo.vk);
    return SetInt(doc, modifierName, combo.modifiers) && keyOk;
}

// Loads the file, applies change and saves; false when any step fails. A file
// that exists but cannot be read is left alone rather than replaced.
template <typename Change>
bool UpdateIni(std::string_view iniPath, Change change) {
    IniDocument doc;
    if (!IniLoad(iniPath, doc)) return false;
    bool ok = change(doc);
    // IniSave stands before the && so that it runs even when change reported a failure: the keys
    // that were set still reach the file, and the result is false all the same.
    return IniSave(iniPath, doc) && ok;
}

// The path buffer is filled on first use; the initialiser below makes that
// first use happen during static initialisation.
const char* ComputeIniPath() {
    static char path[SettingsPathSize] = {};
    // A function-local static is initialised once, on the first call from wherever it comes, so
    // another file's static initialiser may call IniPath before g_iniPathAtStart is set and still
    // get the finished path.
    static const bool done = [] {
        std::string full = ExecutableDirectory() + kIniFileName;
        // The strict comparison leaves room for the NUL: 259 bytes fit, 260 do not, and then path
        // stays an empty string.
        if (full.size() < sizeof path) std::memcpy(path, full.c_str(), full.size() + 1);
        return true;
    }();
    (void)done;
    return path;
}

const char* const g_iniPathAtStart = ComputeIniPath();

// MaxStringLen and MaxDataSave as they are read at start-up; true when
// MaxDataSave is there but no whole number, and the default stands.
bool ReadLimits(const IniDocument& doc, unsigned& maxStringLen, unsigned& maxDataSave) {
    maxStringLen = CheckedMaxStringLen(IniGetInt(doc, kSection, "MaxStringLen", 50));
    maxDataSave = kDefaultMaxDataSave;
    if (!IniHasKey(doc, kSection, "MaxDataSave")) return false;
    std::string text = IniGetString(doc, kSection, "MaxDataSave", "", 64);
    return CheckMaxDataSave(text, maxDataSave) == LimitCheck::Unreadable;
}

// A list as the file keeps it: between quotes, so that blanks at its ends
// and quotes around it are read back as they were.
std::string QuotedList(const char* list) { return "\"" + JoinListNames(list) + "\""; }

}  // namespace

const char* IniPath() { return ComputeIniPath(); }

unsigned CheckedMaxStringLen(int value) { return ClampUnsigned(value, MinStringLen, MaxStringLenLimit); }

unsigned CheckedMaxDataSave(int value) { return ClampUnsigned(value, MinDataSave, MaxDataSaveLimit); }

void ReadStartLimits(std::string_view iniPath, unsigned& maxStringLen, unsigned& maxDataSave) {
    IniDocument doc;
    IniLoad(iniPath, doc);
    ReadLimits(doc, maxStringLen, maxDataSave);
}

// Reads the three key combinations from the block, so it must run after they are set. The codes
// are a derived copy and do not follow later changes by themselves.
void ComputeScanCodes(SharedBlock& block) {
    block.scanCodes[0] = KeyComboScanCode(block.hotKey, MapVkToScanCode);
    block.scanCodes[1] = KeyComboScanCode(block.hotKey2, MapVkToScanCode);
    block.scanCodes[2] = KeyComboScanCode(block.hotKey3, MapVkToScanCode);
}

void LoadSettings(std::string_view iniPath, std::string_view exeDir, Settings& settings, SharedBlock& block) {
    IniDocument doc;
    IniLoad(iniPath, doc);  // an unreadable file leaves every default

    settings.maxDataSaveUnreadable = ReadLimits(doc, settings.maxStringLen, settings.maxDataSave);
    int wait = IniGetInt(doc, kSection, "KeyDownWait", 100);
    settings.keyDownWait = wait < 0 ? 0 : wait > kMaxKeyDownWait ? kMaxKeyDownWait : wait;
    settings.waitForEditor = IniGetInt(doc, kSection, "WaitForEditor", 1) != 0 ? 1 : 0;
    int timeout = IniGetInt(doc, kSection, "EditorTimeout", 2000);
    settings.editorTimeout = timeout < kMinEditorTimeout   ? kMinEditorTimeout
                             : timeout > kMaxEditorTimeout ? kMaxEditorTimeout
                                                           : timeout;
    settings.unuseEveryTime = IniGetInt(doc, kSection, "UnuseEveryTime", 0);
    settings.defaultFlags = 0;
    if (IniGetInt(doc, kSection, "DefaultDirect", 0)) settings.defaultFlags |= DefaultFlagDirect;
    if (IniGetInt(doc, kSection, "DefaultEveryTime", 0)) settings.defaultFlags |= DefaultFlagEveryTime;
    ReadList(doc, "SideDotList", kDefaultSideDotList, settings.sideDotList);
    ReadList(doc, "SideLineList", kDefaultSideLineList, settings.sideLineList);
    ReadList(doc, "NoteList", kDefaultNoteList, settings.noteList);
    settings.rubyType = IniGetInt(doc, kSection, "RubyType", 0);
    SelectNotationSet(settings.rubyType == 1);
    settings.barWhenUnknown = IniGetInt(doc, kSection, "BarWhenUnknown", 0) == 1 ? 1 : 0;

    std::string dataFile = IniGetString(doc, kSection, "DataFile", "", SettingsPathSize);
    // A default path that does not fit stays empty: a cut path would name another file.
    if (dataFile.empty()) dataFile = std::string(exeDir) + kDataFileName;
    if (dataFile.size() >= SettingsPathSize) dataFile.clear();
    CopyText(dataFile, settings.dataFile);

    block.hotKey = ReadKey(doc, "HotKey", 123, "HotKeyModifier", 0);
    block.hotKey2 = ReadKey(doc, "HotKey2", 123, "HotKey2Modifier", KeyModShift);
    block.useHotKey2 = IniGetInt(doc, kSection, "UseHotKey2", 0);
    block.hotKey3 = ReadKey(doc, "HotKey3", 0, "HotKey3Modifier", 0);
    block.useHotKey3 = IniGetInt(doc, kSection, "UseHotKey3", 0);
    ComputeScanCodes(block);

    CopyText(IniGetString(doc, kSection, "Title", "", SharedTitleSize), block.title);
    block.matchType = IniGetInt(doc, kSection, "MatchType", MatchSuffix);
    settings.getKeyString = IniGetInt(doc, kSection, "GetKeyString", 0);
    block.copyKey = ReadKey(doc, "CopyKey", 'C', "CopyModifier", KeyModCtrl);
    block.cutKey = ReadKey(doc, "CutKey", 'X', "CutModifier", KeyModCtrl);
    block.pasteKey = ReadKey(doc, "PasteKey", 'V', "PasteModifier", KeyModCtrl);
    block.undoKey = ReadKey(doc, "UndoKey", 'Z', "UndoModifier", KeyModCtrl);
    block.selWordKey = ReadKey(doc, "SelWordKey", 0, "SelWordModifier", 0);
    settings.rubyDlgWidth = IniGetInt(doc, kSection, "RubyDlgWidth", 0);
    settings.rubyDlgHeight = IniGetInt(doc, kSection, "RubyDlgHeight", 0);
}

bool SaveSheetSettings(std::string_view iniPath, const Settings& settings, const SharedBlock& block) {
    return UpdateIni(iniPath, [&](IniDocument& doc) {
        bool ok = true;
        // The &= operator does not short-circuit, so one key that cannot be set does not keep the
        // later ones from being set.
        ok &= SetKey(doc, "HotKey", "HotKeyModifier", block.hotKey);
        ok &= SetKey(doc, "HotKey2", "HotKey2Modifier", block.hotKey2);
        ok &= SetKey(doc, "HotKey3", "HotKey3Modifier", block.hotKey3);
        ok &= SetInt(doc, "UseHotKey2", block.useHotKey2);
        ok &= SetInt(doc, "UseHotKey3", block.useHotKey3);
        // Quoted so that the profile rules keep the title's outer blanks.
        std::string title = "\"" + std::string(SharedTitle(block)) + "\"";
        // Reading removes just one pair of quotes, so a title that has its own survives: "a" is
        // written as ""a"" and comes back as "a".
        ok &= IniSetString(doc, kSection, "Title", title.c_str());
        ok &= SetInt(doc, "MatchType", block.matchType);
        ok &= SetInt(doc, "GetKeyString", settings.getKeyString);
        ok &= SetKey(doc, "CopyKey", "CopyModifier", block.copyKey);
        ok &= SetKey(doc, "CutKey", "CutModifier", block.cutKey);
        ok &= SetKey(doc, "PasteKey", "PasteModifier", block.pasteKey);
        ok &= SetKey(doc, "UndoKey", "UndoModifier", block.undoKey);
        ok &= SetKey(doc, "SelWordKey", "SelWordModifier", block.selWordKey);
        return ok;
    });
}

bool SaveDialogSize(std::string_view iniPath, const Settings& settings) {
    return UpdateIni(iniPath, [&](IniDocument& doc) {
        bool widthOk = SetInt(doc, "RubyDlgWidth", settings.rubyDlgWidth);
        return SetInt(doc, "RubyDlgHeight", settings.rubyDlgHeight) && widthOk;
    });
}

bool SaveNotationSettings(std::string_view iniPath, const Settings& settings) {
    return UpdateIni(iniPath, [&](IniDocument& doc) {
        bool ok = true;
        ok &= SetInt(doc, "RubyType", settings.rubyType);
        ok &= SetInt(doc, "BarWhenUnknown", settings.barWhenUnknown);
        ok &= IniSetString(doc, kSection, "SideDotList", QuotedList(settings.sideDotList).c_str());
        ok &= IniSetString(doc, kSection, "SideLineList", QuotedList(settings.sideLineList).c_str());
        ok &= IniSetString(doc, kSection, "NoteList", QuotedList(settings.noteList).c_str());
        ok &= SetInt(doc, "MaxStringLen", static_cast<int>(settings.maxStringLen));
        ok &= SetInt(doc, "MaxDataSave", static_cast<int>(settings.maxDataSave));
        return ok;
    });
}

bool SaveDataFileName(std::string_view iniPath, const char* path) {
    // A null path removes the DataFile line, and the next LoadSettings then falls back to the
    // default file in the executable's folder.
    return UpdateIni(iniPath, [&](IniDocument& doc) { return IniSetString(doc, kSection, "DataFile", path); });
}

LimitCheck CheckMaxDataSave(std::string_view text, unsigned& value) {
    value = kDefaultMaxDataSave;
    // Only a whole number: a value the profile rules would read part of (the
    // 10 of "10,000") would silently throw away most of the dictionary.
    size_t end = 0, digits = 0;
    uint32_t n = static_cast<uint32_t>(IniParseInt(text, end, digits));
    if (digits == 0 || end != text.size()) return LimitCheck::Unreadable;
    value = ClampUnsigned(static_cast<int>(n), MinDataSave, MaxDataSaveLimit);
    return value == n ? LimitCheck::Read : LimitCheck::Clamped;
}

std::vector<std::string_view> ListNames(const char* list) {
    std::vector<std::string_view> names;
    // Each step skips a name and its NUL: "ab", NUL, "c", NUL, NUL gives two names. The views
    // point into list and hold only while that buffer is alive and unchanged.
    for (const char* p = list; *p; p += std::strlen(p) + 1) names.emplace_back(p);
    return names;
}

std::string JoinListNames(const char* list) {
    std::string text;
    for (std::string_view name : ListNames(list)) {
        if (!text.empty()) text += ',';
        text += name;
    }
    return text;
}

void SetListNames(const std::vector<std::string>& names, char (&list)[SettingsListSize]) {
    std::memset(list, 0, sizeof list);
    size_t used = 0;
    for (const std::string& name : names) {
        if (name.empty() || used + name.size() + 2 > sizeof list) break;
        std::memcpy(list + used, name.data(), name.size());
        used += name.size() + 1;
    }
}

ListProblem CheckListNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        if (name.empty()) return ListProblem::EmptyName;
        // A comma is never the second byte of a character.
        if (name.find(',') != std::string::npos) return ListProblem::Comma;
        if (!joined.empty()) joined += ',';
        joined += name;
    }
    if (joined.size() > SettingsListSize - 2) return ListProblem::TooLong;
    // What the file would give back, written as SaveNotationSettings writes
    // it; a line break is not written at all.
    IniDocument doc;
    if (!IniSetString(doc, kSection, "List", ("\"" + joined + "\"").c_str())) return ListProblem::NotKept;
    char list[SettingsListSize];
    ReadList(doc, "List", "", list);
    std::vector<std::string_view> back = ListNames(list);
    if (back.size() != names.size()) return ListProblem::NotKept;
    for (size_t i = 0; i < names.size(); ++i)
        if (back[i] != names[i]) return ListProblem::NotKept;
    return ListProblem::None;
}
