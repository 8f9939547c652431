// Reading text values from a file's version resource, in the first
// translation the resource lists.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

// The system's version library, loaded at run time from the system folder
// only: imported, it would be searched beside the program first, since it is
// not among the libraries Windows always takes from the system folder.
struct VersionLibrary {
    struct Free {
        void operator()(HMODULE module) const { FreeLibrary(module); }
    };
    using QueryValue = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);
    std::unique_ptr<std::remove_pointer_t<HMODULE>, Free> module;
    QueryValue queryValue = nullptr;
};

struct VersionInfo {
    VersionLibrary library;         // kept loaded while values are read
    std::unique_ptr<BYTE[]> block;  // null: the file has no usable version resource
    std::wstring prefix;            // "\StringFileInfo\LLLLCCCC\" of the first translation
};

// The version resource of the file, or of the running executable when path
// is null. An empty result when the file has none, it cannot be read, or the
// version library cannot be loaded.
VersionInfo OpenVersionInfo(const wchar_t* path);

// The value's text in Shift-JIS; empty when the value is missing or the
// resource is empty.
std::string QueryVersionText(const VersionInfo& info, const wchar_t* name);
