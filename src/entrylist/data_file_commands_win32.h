// The "ファイル(&F)" menu's data-file commands: start a new, empty data file
// or switch to an existing one. Both save the current dictionary first,
// close every open ruby dialog once the file is chosen, save again what a
// dialog confirmed meanwhile, empty the list and the store, and take up the
// chosen file; the DataFile setting then names it for the next start.
#pragma once

#include <windows.h>

#include <cstddef>

// Command 40001: "新規データファイルを作成". The file is created by the first
// save that has something to write.
void NewDataFile(HWND mainWindow);

// Command 40002: "既存データファイルを開く". When the chosen file cannot be
// loaded (after the store's message) the list and the store stay empty and
// untitled, and the DataFile setting keeps naming the previous file.
void OpenDataFile(HWND mainWindow);

// What the commands reach beyond the program; tests put their own answers
// in place.
struct DataFileCommandSeams {
    // The common save (save true) or open dialog on buffer, as ChooseDataFile.
    bool (*chooseFile)(bool save, HWND owner, char* buffer, size_t size, const char* title);
    // The INI file that takes the DataFile setting; null for the program's own.
    const char* iniPath;
};
extern DataFileCommandSeams g_dataFileCommandSeams;
