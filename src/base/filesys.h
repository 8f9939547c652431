// File-system seam for the data file and the INI file. Paths are Shift-JIS
// byte strings; the Windows side converts them to UTF-16 and uses the wide API.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct SysFile;  // an open file; closed by CloseSysFile or SysFileGuard

enum class SysOpenError { None, NotFound, Other };

// Opens an existing file for reading, shared with nobody. Null on failure,
// with why set to NotFound when the file (not its folder) does not exist.
SysFile* OpenExistingNoShare(std::string_view path, SysOpenError* why);

// Creates a new file for reading and writing, shared with nobody; fails when
// the name exists already.
SysFile* CreateNewNoShare(std::string_view path);

// Bytes read (0 at the end), or -1 on an error.
long ReadSysFile(SysFile* f, void* buffer, size_t size);
// True only when every byte was written.
bool WriteSysFile(SysFile* f, const void* data, size_t size);
// Forces written data to the disk.
bool FlushSysFile(SysFile* f);
// Closes; false when the system reports an error while closing.
bool CloseSysFile(SysFile* f);

// Replaces target by source in one step (source's name is gone afterwards);
// on failure target is untouched.
bool ReplaceFileAtomically(std::string_view source, std::string_view target);
bool DeleteSysFile(std::string_view path);
bool SysFileExists(std::string_view path);

// Reads a whole file. False when it cannot be opened or read; why as above.
bool ReadWholeFile(std::string_view path, std::string& out, SysOpenError* why);

// Folder of the running executable, ending with its separator.
std::string ExecutableDirectory();

// Local time broken down as the temporary-file stamp needs it.
struct LocalTimeStamp {
    int day, hour, minute, second, millisecond;
};
LocalTimeStamp CurrentLocalTime();

struct SysFileGuard {
    SysFile* f;
    explicit SysFileGuard(SysFile* file) : f(file) {}
    ~SysFileGuard() { if (f) CloseSysFile(f); }
    SysFileGuard(const SysFileGuard&) = delete;
    SysFileGuard& operator=(const SysFileGuard&) = delete;
    // Closes now and reports the result; the guard then holds nothing.
    bool Close() { bool ok = f && CloseSysFile(f); f = nullptr; return ok; }
};
