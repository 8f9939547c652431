// Where the program looks for a library it loads by name.
#pragma once

#include <windows.h>

// Called first thing in each program's entry point, before anything loads a
// library by name. Libraries that the system or the controls load later
// (uxtheme.dll among them) then come only from the system folder: neither
// the current directory, nor PATH, nor the program's own folder, which may
// be a download folder holding a file of the same name. The program loads
// none of its own libraries by name; Yomix.dll is an import, resolved before
// the entry point runs.
inline void RestrictDllSearch() { SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32); }
