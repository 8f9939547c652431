/*
 * Loads a file's version resource and reads text values from it. OpenVersionInfo gathers the
 * library, the resource block and the key prefix in locals and moves them into the result only
 * when every step has succeeded, so a null block stands for any failure. QueryVersionText then
 * puts the prefix before a value's name and asks the library that the result keeps loaded.
 */
#include "app/version_info_win32.h"

#include <cwchar>
#include <new>
#include <vector>

#include "text/wintext_win32.h"

namespace {

std::wstring RunningExecutable() {
    std::vector<wchar_t> path(32768);
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path that does not fit is cut and the buffer's full size returned, so that counts as
    // failure too.
    if (n == 0 || n >= path.size()) return {};
    return std::wstring(path.data(), n);
}

template <typename Function>
Function Export(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

VersionInfo OpenVersionInfo(const wchar_t* path) {
    VersionInfo info;
    std::wstring file = path ? std::wstring(path) : RunningExecutable();
    if (file.empty()) return info;
    VersionLibrary library;
    library.module.reset(LoadLibraryExW(L"version.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!library.module) return info;
    HMODULE module = library.module.get();
    auto getSize = Export<DWORD(WINAPI*)(LPCWSTR, LPDWORD)>(module, "GetFileVersionInfoSizeW");
    auto getInfo = Export<BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID)>(module, "GetFileVersionInfoW");
    library.queryValue = Export<VersionLibrary::QueryValue>(module, "VerQueryValueW");
    if (!getSize || !getInfo || !library.queryValue) return info;
    DWORD ignored = 0;
    DWORD size = getSize(file.c_str(), &ignored);
    if (size == 0) return info;
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size]);
    if (!block || !getInfo(file.c_str(), 0, size, block.get())) return info;
    void* translation = nullptr;
    UINT length = 0;
    // A translation is two 16-bit words, so fewer than 4 bytes hold none.
    if (!library.queryValue(block.get(), L"\\VarFileInfo\\Translation", &translation, &length) || length < 4)
        return info;
    // Language in the low half, code page in the high half.
    DWORD first = *static_cast<const DWORD*>(translation);
    wchar_t prefix[40];
    // For example, 0x04B00411 has the low half 0411 and the high half 04B0, giving
    // "\StringFileInfo\041104B0\", 25 characters and the NUL.
    std::swprintf(prefix, 40, L"\\StringFileInfo\\%04X%04X\\", static_cast<unsigned>(LOWORD(first)),
                  static_cast<unsigned>(HIWORD(first)));
    info.library = std::move(library);
    info.block = std::move(block);
    info.prefix = prefix;
    return info;
}

std::string QueryVersionText(const VersionInfo& info, const wchar_t* name) {
    if (!info.block) return {};
    std::wstring path = info.prefix + name;
    // Receives a pointer into info.block, so it is not freed here.
    void* value = nullptr;
    UINT length = 0;
    if (!info.library.queryValue(info.block.get(), path.c_str(), &value, &length) || !value) return {};
    // The length counts characters, the closing NUL among them.
    return ToSjis(std::wstring_view(static_cast<const wchar_t*>(value), wcsnlen(static_cast<const wchar_t*>(value), length)));
}
