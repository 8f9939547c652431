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

thread_local int g_lastError = 0;

template <typename T>
T Failed(T result) {
    g_lastError = static_cast<int>(GetLastError());
    return result;
}

// A path that does not convert exactly would name another file; it is refused.
bool WidePath(std::string_view path, std::wstring& out) {
    std::u16string wide;
    if (!SjisToUtf16(path, wide)) return false;
    out.assign(wide.begin(), wide.end());
    return true;
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

SysFile* OpenWide(std::string_view path, DWORD access, DWORD disposition, DWORD* error, DWORD share = 0) {
    std::wstring wide;
    if (!WidePath(path, wide)) {
        *error = ERROR_INVALID_NAME;
        g_lastError = ERROR_INVALID_NAME;
        return nullptr;
    }
    HANDLE h = CreateFileW(wide.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        g_lastError = static_cast<int>(*error);
        return nullptr;
    }
    return new SysFile{h};
}

// The lock is one byte far beyond any data: Windows locks are mandatory, and
// a lock on the data itself would stop other handles (the reader's and
// writer's own included) from reading it.
bool LockFar(HANDLE h, bool exclusive) {
    OVERLAPPED at{};
    at.OffsetHigh = 0x7FFFFFF0;
    DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    return LockFileEx(h, flags, 0, 1, 0, &at) != 0;
}

bool IdentityOf(HANDLE h, BY_HANDLE_FILE_INFORMATION& info) { return GetFileInformationByHandle(h, &info) != 0; }

// Rewrites target's bytes with source's, for a target that another program
// holds open so that it cannot be replaced. Keeps everything target is.
bool RewriteInPlace(const std::wstring& source, const std::wstring& target) {
    HANDLE from = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (from == INVALID_HANDLE_VALUE) return false;
    HANDLE to = CreateFileW(target.c_str(), GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (to == INVALID_HANDLE_VALUE) {
        CloseHandle(from);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        DWORD got = 0, put = 0;
        if (!ReadFile(from, buffer, sizeof buffer, &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0) break;
        if (!WriteFile(to, buffer, got, &put, nullptr) || put != got) {
            ok = false;
            break;
        }
    }
    ok = ok && SetEndOfFile(to) && FlushFileBuffers(to);
    CloseHandle(to);
    CloseHandle(from);
    return ok;
}

// True when path names a folder: the system refuses to open one as a file
// with "access denied", which says nothing about the real cause.
bool IsFolder(std::string_view path) {
    std::wstring wide;
    if (!WidePath(path, wide)) return false;
    DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Opens the file for deletion, sharing everything, and closes it again: the
// error is ERROR_SHARING_VIOLATION when another handle refuses delete sharing
// (an editor that keeps the file open), ERROR_SUCCESS when nothing is in the way.
DWORD DeleteProbe(const std::wstring& path) {
    HANDLE probe = CreateFileW(path.c_str(), DELETE, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(probe);
    return ERROR_SUCCESS;
}

}  // namespace

int SysLastError() { return g_lastError; }
void SetSysLastError(int code) { g_lastError = code; }

SysFile* OpenRegularShared(std::string_view path, SysOpenError* why) {
    DWORD error = ERROR_SUCCESS;
    SysFile* f = OpenWide(path, GENERIC_READ, OPEN_EXISTING, &error, ShareAll);
    if (!f) {
        if (why) *why = error == ERROR_FILE_NOT_FOUND ? SysOpenError::NotFound : SysOpenError::Other;
        if (error == ERROR_ACCESS_DENIED && IsFolder(path)) g_lastError = SysErrorIsFolder;
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION mine{};
    if (GetFileType(f->handle) != FILE_TYPE_DISK || !IdentityOf(f->handle, mine) ||
        (mine.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseSysFile(f);
        g_lastError = SysErrorNotRegular;
        if (why) *why = SysOpenError::Other;
        return nullptr;
    }
    if (why) *why = SysOpenError::None;
    return f;
}

SysFile* LockSideFile(std::string_view lockPath, int waitMs, bool* writable) {
    std::wstring wide;
    if (!WidePath(lockPath, wide)) {
        g_lastError = ERROR_INVALID_NAME;
        return nullptr;
    }
    // Shared with the other holders but never with a delete or a rename, so
    // that the name stays on this very file while anyone has it open. Hidden:
    // it holds nothing the user needs to see.
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    for (int waited = 0;;) {
        bool canWrite = true;
        HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_HIDDEN, nullptr);
        DWORD error = h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        if (h == INVALID_HANDLE_VALUE && error == ERROR_ACCESS_DENIED) {
            canWrite = false;
            h = CreateFileW(wide.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
            error = h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
            // Denied again: the side file cannot even be made, so the folder
            // is what refuses; its own words say more than the side file's.
            if (error == ERROR_FILE_NOT_FOUND) error = ERROR_ACCESS_DENIED;
        }
        if (h == INVALID_HANDLE_VALUE) {
            // Another program opened the side file without sharing it (a
            // backup or a virus scanner): wait as for a holder of the lock.
            if (error != ERROR_SHARING_VIOLATION || waited >= waitMs) {
                g_lastError = error == ERROR_SHARING_VIOLATION ? SysErrorBusy : static_cast<int>(error);
                return nullptr;
            }
        } else if (LockFar(h, true)) {
            if (writable) *writable = canWrite;
            return new SysFile{h};
        } else {
            DWORD lockError = GetLastError();
            CloseHandle(h);
            if (lockError != ERROR_LOCK_VIOLATION && lockError != ERROR_IO_PENDING) {
                g_lastError = static_cast<int>(lockError);
                return nullptr;
            }
            if (waited >= waitMs) {
                g_lastError = SysErrorBusy;
                return nullptr;
            }
        }
        Sleep(20);
        waited += 20;
    }
}

bool SetSysFileContent(SysFile* f, std::string_view bytes, bool flush) {
    return RewindSysFile(f) && WriteSysFile(f, bytes.data(), bytes.size()) &&
           (SetEndOfFile(f->handle) != 0 || Failed(false)) && (!flush || FlushSysFile(f));
}

bool FlushFolderOf(std::string_view path) {
    size_t sep = SjisLastPathSeparator(path);
    std::wstring folder;
    if (!WidePath(sep == std::string_view::npos ? std::string_view(".") : path.substr(0, sep + 1), folder))
        return false;
    // A folder opens only with backup semantics; systems that cannot flush
    // one (most file systems before Windows 10 take no such request) say no.
    HANDLE h = CreateFileW(folder.c_str(), GENERIC_READ | GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Failed(false);
    bool ok = FlushFileBuffers(h) != 0 || Failed(false);
    CloseHandle(h);
    return ok;
}

bool GetSysPathInfo(std::string_view path, SysFileInfo& info) {
    std::wstring wide;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!WidePath(path, wide) || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return Failed(false);
    info.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    info.modified = static_cast<int64_t>((static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                         data.ftLastWriteTime.dwLowDateTime);
    info.volume = info.id = 0;
    info.notWritable = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? SysErrorReadOnly : 0;
    return true;
}

int64_t CurrentFileTime() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return static_cast<int64_t>((static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
}

bool GetSysFileInfo(SysFile* f, SysFileInfo& info) {
    BY_HANDLE_FILE_INFORMATION data{};
    if (!IdentityOf(f->handle, data)) return Failed(false);
    info.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    info.modified = static_cast<int64_t>((static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                         data.ftLastWriteTime.dwLowDateTime);
    info.volume = data.dwVolumeSerialNumber;
    info.id = (static_cast<uint64_t>(data.nFileIndexHigh) << 32) | data.nFileIndexLow;
    info.notWritable = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? SysErrorReadOnly : 0;
    return true;
}

bool RewindSysFile(SysFile* f) {
    LARGE_INTEGER zero{};
    return SetFilePointerEx(f->handle, zero, nullptr, FILE_BEGIN) != 0 || Failed(false);
}

// Links on Windows are replaced as the file they name is by the system's own
// replace; the path is used as given.
std::string ResolveLinkTarget(std::string_view path) { return std::string(path); }

// Not shared: no other process can open, and so none can delete, the file
// while it is being written.
SysFile* CreateNewLocked(std::string_view path) { return CreateNewNoShare(path); }

bool DeleteUnusedFile(std::string_view path) { return DeleteSysFile(path); }

std::vector<std::string> ListFolder(std::string_view folder, std::string_view prefix, std::string_view suffix) {
    std::vector<std::string> names;
    std::wstring pattern;
    if (!WidePath(std::string(folder) + std::string(prefix) + "*" + std::string(suffix), pattern)) return names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::u16string wide(found.cFileName, found.cFileName + wcslen(found.cFileName));
        std::string name;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && Utf16ToSjis(wide, name) &&
            name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            names.push_back(name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

void CopyFileAccess(SysFile*, SysFile*) {}

PlaceResult PutFileInPlace(std::string_view source, std::string_view target, bool targetExists) {
    std::wstring from, to;
    if (!WidePath(source, from) || !WidePath(target, to) || to.empty()) {
        g_lastError = ERROR_INVALID_NAME;
        return PlaceResult::Failed;
    }
    if (!targetExists) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return PlaceResult::Done;
        DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return PlaceResult::TargetAppeared;
        g_lastError = static_cast<int>(error);
        return PlaceResult::Failed;
    }
    // Another program that holds the file without letting it be deleted (an
    // editor keeping it open) makes a replace fail, and some systems' replace
    // leaves files of its own behind then: such a file's bytes are rewritten
    // where it is instead, which keeps everything it is as well.
    DWORD error = DeleteProbe(to);
    if (error == ERROR_SUCCESS) {
        DWORD attributes = GetFileAttributesW(to.c_str());
        if (ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                         REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr)) {
            // The replace keeps them; set again for systems whose replace does not.
            if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(to.c_str(), attributes);
            return PlaceResult::Done;
        }
        error = GetLastError();
        // The replace got halfway: the old file is gone and the new one still
        // has its temporary name.
        if (GetFileAttributesW(to.c_str()) == INVALID_FILE_ATTRIBUTES &&
            GetFileAttributesW(from.c_str()) != INVALID_FILE_ATTRIBUTES) {
            if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return PlaceResult::Done;
        }
    }
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_UNABLE_TO_REMOVE_REPLACED && error != ERROR_LOCK_VIOLATION) {
        g_lastError = static_cast<int>(error);
        return PlaceResult::Failed;
    }
    if (RewriteInPlace(from, to)) {
        DeleteFileW(from.c_str());
        return PlaceResult::Done;
    }
    g_lastError = static_cast<int>(error);
    return PlaceResult::Failed;
}

std::string SysErrorText(int code) {
    if (code <= 0) return OwnErrorText(code);
    wchar_t* words = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::wstring text = n && words ? std::wstring(words, n) : std::wstring();
    if (words) LocalFree(words);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    wchar_t number[32];
    swprintf(number, 32, L" (%lu)", static_cast<unsigned long>(code));
    text += number;
    // A character without a Shift-JIS form (in another system language)
    // becomes '?'.
    std::string sjis;
    for (wchar_t c : text) {
        std::string one;
        sjis += Utf16ToSjis(std::u16string(1, static_cast<char16_t>(c)), one) ? one : std::string("?");
    }
    return sjis;
}

namespace {

SysFile* OpenExistingForReading(std::string_view path, DWORD share, SysOpenError* why) {
    DWORD error = ERROR_SUCCESS;
    SysFile* f = OpenWide(path, GENERIC_READ, OPEN_EXISTING, &error, share);
    // Only a missing file counts as not found; a missing folder is another error.
    if (why) *why = f ? SysOpenError::None : error == ERROR_FILE_NOT_FOUND ? SysOpenError::NotFound : SysOpenError::Other;
    if (!f && error == ERROR_ACCESS_DENIED && IsFolder(path)) g_lastError = SysErrorIsFolder;
    return f;
}

}  // namespace

SysFile* OpenExistingNoShare(std::string_view path, SysOpenError* why) { return OpenExistingForReading(path, 0, why); }

SysFile* OpenExistingShared(std::string_view path, SysOpenError* why) {
    return OpenExistingForReading(path, ShareAll, why);
}

bool SysFileHeldOpen(std::string_view path) {
    std::wstring wide;
    return WidePath(path, wide) && DeleteProbe(wide) == ERROR_SHARING_VIOLATION;
}

SysFile* CreateNewNoShare(std::string_view path) {
    DWORD error = ERROR_SUCCESS;
    return OpenWide(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, &error);
}

long ReadSysFile(SysFile* f, void* buffer, size_t size) {
    DWORD want = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(f->handle, buffer, want, &got, nullptr)) return Failed(-1L);
    return static_cast<long>(got);
}

bool WriteSysFile(SysFile* f, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD done = 0;
        if (!WriteFile(f->handle, p, chunk, &done, nullptr) || done == 0) return Failed(false);
        p += done;
        size -= done;
    }
    return true;
}

bool FlushSysFile(SysFile* f) { return FlushFileBuffers(f->handle) != 0 || Failed(false); }

bool CloseSysFile(SysFile* f) {
    bool ok = CloseHandle(f->handle) != 0 || Failed(false);
    delete f;
    return ok;
}

bool ReplaceFileAtomically(std::string_view source, std::string_view target) {
    std::wstring from, to;
    if (!WidePath(source, from) || !WidePath(target, to) || to.empty()) return false;
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0 ||
           Failed(false);
}

bool DeleteSysFile(std::string_view path) {
    std::wstring wide;
    return WidePath(path, wide) && (DeleteFileW(wide.c_str()) != 0 || Failed(false));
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
