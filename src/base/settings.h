// The settings store: every value of the INI file's "Application" section,
// read once at start-up into Settings and the block shared with the hook
// library, and the few groups of keys the program writes back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "hook/shared_block.h"

enum : size_t { SettingsListSize = 257, SettingsPathSize = 260 };

// The bounds the INI reader keeps MaxStringLen and MaxDataSave within.
enum : unsigned { MinStringLen = 20, MaxStringLenLimit = 200, MinDataSave = 10, MaxDataSaveLimit = 30000 };

// Bits of the default entry flags.
enum : int { DefaultFlagEveryTime = 1, DefaultFlagDirect = 2 };

struct Settings {
    unsigned maxStringLen = 50;   // longest key or ruby text in bytes, 20..200
    unsigned maxDataSave = 10000; // most entries kept and saved, 10..30000
    bool maxDataSaveUnreadable = false;  // the file's MaxDataSave is no number: the default stands
    int keyDownWait = 100;        // ms before and after each injected key, 0..1000
    int waitForEditor = 1;        // 1: each exchange step ends at the editor's answer; 0: fixed waits
    int editorTimeout = 2000;     // ms the editor has for each step, 100..10000
    int unuseEveryTime = 0;       // nonzero: every request opens the ruby dialog
    int defaultFlags = 0;         // DefaultFlag* bits for new entries
    // Lists of names: each name ends with a NUL, an empty name ends the list.
    char sideDotList[SettingsListSize] = {};
    char sideLineList[SettingsListSize] = {};
    char noteList[SettingsListSize] = {};
    int rubyType = 0;             // 1: HTML notation, else plain-text notation
    int barWhenUnknown = 0;       // 1: "｜" before the first base when the text before is unknown; 0: the key decides
    char dataFile[SettingsPathSize] = {};
    int getKeyString = 0;         // 1: capture the selection with the cut key
    int rubyDlgWidth = 0;         // last ruby dialog size at 96 DPI; 0: the dialog's own
    int rubyDlgHeight = 0;
};

// The INI file's full path: the executable's folder + "Yomix.ini", computed
// once during static initialisation; empty when it does not fit 260 bytes.
const char* IniPath();

// Reads every key (missing ones take their defaults), binds the notation set
// chosen by RubyType and computes the conversion keys' scan codes. exeDir is
// the executable's folder with its trailing separator; it forms the default
// data file path.
void LoadSettings(std::string_view iniPath, std::string_view exeDir, Settings& settings, SharedBlock& block);

// MaxStringLen and MaxDataSave as the INI reader keeps them: a value outside
// the bounds becomes the nearer bound, a negative one the upper bound.
unsigned CheckedMaxStringLen(int value);
unsigned CheckedMaxDataSave(int value);
// The two as the next start reads them from the INI file now; they take
// effect only then, since the dictionary is sized by them when it loads.
void ReadStartLimits(std::string_view iniPath, unsigned& maxStringLen, unsigned& maxDataSave);

// Scan codes of conversion keys 1 to 3, 0x100 added for extended keys.
void ComputeScanCodes(SharedBlock& block);

// Writers of the keys the program changes; true when everything was written.
bool SaveSheetSettings(std::string_view iniPath, const Settings& settings, const SharedBlock& block);
bool SaveDialogSize(std::string_view iniPath, const Settings& settings);
bool SaveDataFileName(std::string_view iniPath, const char* path);
// The keys of the settings sheet's notation page: RubyType, BarWhenUnknown,
// the three lists, MaxStringLen and MaxDataSave.
bool SaveNotationSettings(std::string_view iniPath, const Settings& settings);

// How a MaxDataSave text (as the INI file gives it: blanks and one pair of
// quotes gone) reads. Read: a number, value is it; Clamped: a number outside
// 10..30000, value is the bound it takes (a negative number counts as very
// large); Unreadable: no plain number ("10,000", "1e4", nothing at all), value
// is the default 10000. The start-up and the settings page both judge by it.
enum class LimitCheck { Read, Clamped, Unreadable };
LimitCheck CheckMaxDataSave(std::string_view text, unsigned& value);

// The names of a list such as Settings::sideDotList, up to the first empty one.
std::vector<std::string_view> ListNames(const char* list);
// The list as the INI file holds it: the names joined by commas.
std::string JoinListNames(const char* list);
// Fills a list with names, as many as fit; CheckListNames tells first
// whether they all do.
void SetListNames(const std::vector<std::string>& names, char (&list)[SettingsListSize]);

// Whether names can be written as a list and read back unchanged by the INI
// reader: no name empty or holding a comma, the whole list within 255 bytes,
// and nothing the file would lose (blanks or quotes around the list, line breaks).
enum class ListProblem { None, EmptyName, Comma, TooLong, NotKept };
ListProblem CheckListNames(const std::vector<std::string>& names);
