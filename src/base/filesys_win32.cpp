// Windows side of the file-system seam: Shift-JIS paths converted to UTF-16
// and handed to the wide API, so the system's code page plays no part.
#include "base/filesys.h"

#include <windows.h>

#include <string>

#include "text/codepage.h"
#include "text/sjis.h"

struct SysFile {
    HANDLE handle;
};

namespace {

// A path that does not convert exactly would name another file; it is refused.
bool WidePath(std::string_view path, std::wstring& out) {
    std::u16string wide;
    if (!SjisToUtf16(path, wide)) return false;
    out.assign(wide.begin(), wide.end());
    return true;
}

SysFile* OpenWide(std::string_view path, DWORD access, DWORD disposition, DWORD* error) {
    std::wstring wide;
    if (!WidePath(path, wide)) {
        *error = ERROR_INVALID_NAME;
        return nullptr;
    }
    HANDLE h = CreateFileW(wide.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        return nullptr;
    }
    return new SysFile{h};
}

}  // namespace

SysFile* OpenExistingNoShare(std::string_view path, SysOpenError* why) {
    DWORD error = ERROR_SUCCESS;
    SysFile* f = OpenWide(path, GENERIC_READ, OPEN_EXISTING, &error);
    // Only a missing file counts as not found; a missing folder is another error.
    if (why) *why = f ? SysOpenError::None : error == ERROR_FILE_NOT_FOUND ? SysOpenError::NotFound : SysOpenError::Other;
    return f;
}

SysFile* CreateNewNoShare(std::string_view path) {
    DWORD error = ERROR_SUCCESS;
    return OpenWide(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, &error);
}

long ReadSysFile(SysFile* f, void* buffer, size_t size) {
    DWORD want = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(f->handle, buffer, want, &got, nullptr)) return -1;
    return static_cast<long>(got);
}

bool WriteSysFile(SysFile* f, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD done = 0;
        if (!WriteFile(f->handle, p, chunk, &done, nullptr) || done == 0) return false;
        p += done;
        size -= done;
    }
    return true;
}

bool FlushSysFile(SysFile* f) { return FlushFileBuffers(f->handle) != 0; }

bool CloseSysFile(SysFile* f) {
    bool ok = CloseHandle(f->handle) != 0;
    delete f;
    return ok;
}

bool ReplaceFileAtomically(std::string_view source, std::string_view target) {
    std::wstring from, to;
    if (!WidePath(source, from) || !WidePath(target, to) || to.empty()) return false;
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool DeleteSysFile(std::string_view path) {
    std::wstring wide;
    return WidePath(path, wide) && DeleteFileW(wide.c_str()) != 0;
}

bool SysFileExists(std::string_view path) {
    std::wstring wide;
    return WidePath(path, wide) && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ExecutableDirectory() {
    std::wstring path(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0 || n >= path.size()) return std::string();
    std::string sjis;
    // A folder whose name has no Shift-JIS form cannot be reached through the
    // program's own paths; the current folder is the fallback then.
    if (!Utf16ToSjis(std::u16string(path.begin(), path.begin() + n), sjis)) return std::string();
    size_t sep = SjisLastBackslash(sjis);
    return sep == std::string::npos ? std::string() : sjis.substr(0, sep + 1);
}

LocalTimeStamp CurrentLocalTime() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}
