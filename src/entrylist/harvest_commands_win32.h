// Two commands of the "ファイル(&F)" menu around the dictionary and the
// user's finished texts: taking the rubies of e-texts in as entries, and
// writing the dictionary out as UTF-8 text.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Command 40040: "テキストからルビを取り込む(&I)...". The user picks texts;
// their rubies are judged against the dictionary as it is in memory, and the
// pairs the dialog confirms are added after its entries (Conflict pairs
// change the stored reading), within MaxDataSave, with the default flags.
// Texts that cannot be read are named in a warning; the others go on.
void ImportRubiesFromTexts(HWND mainWindow);

// Command 40041: "辞書をテキストに書き出す(&E)...". The entries as they are in
// memory go to a UTF-8 file the user names (by default the data file's name
// with ".txt", beside it); the data file itself is refused.
void ExportDictionaryAsText(HWND mainWindow);

// What the commands reach beyond the program; tests put their own answers in
// place. Paths are Shift-JIS.
struct HarvestCommandSeams {
    // The open dialog for one or more texts; false when cancelled.
    bool (*chooseTexts)(HWND owner, std::vector<std::string>& paths);
    // The save dialog on path, which holds the proposed name; false when cancelled.
    bool (*chooseExport)(HWND owner, std::string& path);
};
extern HarvestCommandSeams g_harvestCommandSeams;
