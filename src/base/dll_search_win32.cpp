// Where the programs look for a library they load by name. Linked into each
// executable (Yomix.exe, yomix-tool.exe) as its first code: a TLS callback,
// which Windows runs as the process starts, once the imported libraries are
// ready and before the runtime's start-up and the static initialisers, one of
// which (the list sorter's check of the common controls) loads comctl32.dll
// by name.
//
// From then on a library loaded by name comes only from the system folder:
// neither the current directory, nor PATH, nor the program's own folder,
// which may be a download folder holding a file named like a system library.
// The programs load none of their own libraries by name; Yomix.dll is an
// import, resolved before this runs.
#include <windows.h>

namespace {

void NTAPI RestrictDllSearch(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_PROCESS_ATTACH) SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace

// The callback table lies in the sections .CRT$XLA to .CRT$XLZ, which the
// runtime's TLS directory points at; "B" puts this entry before the runtime's own.
#ifdef _MSC_VER
#pragma comment(linker, "/INCLUDE:_tls_used")
#pragma comment(linker, "/INCLUDE:yomix_restrict_dll_search")
#pragma section(".CRT$XLB", long, read)
extern "C" __declspec(allocate(".CRT$XLB")) const PIMAGE_TLS_CALLBACK yomix_restrict_dll_search = RestrictDllSearch;
#else
extern "C" __attribute__((section(".CRT$XLB"), used))
const PIMAGE_TLS_CALLBACK yomix_restrict_dll_search = RestrictDllSearch;
#endif
