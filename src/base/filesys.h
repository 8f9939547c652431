// File-system seam for the data file and the INI file. Paths are Shift-JIS
// byte strings; the Windows side converts them to UTF-16 and uses the wide API.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SysFile;  // an open file; closed by CloseSysFile or SysFileGuard

enum class SysOpenError { None, NotFound, Other };

// Opens an existing file for reading, shared with nobody. Null on failure,
// with why set to NotFound when the file (not its folder) does not exist.
SysFile* OpenExistingNoShare(std::string_view path, SysOpenError* why);

// Creates a new file for reading and writing, shared with nobody; fails when
// the name exists already.
SysFile* CreateNewNoShare(std::string_view path);

// Opens an existing file for reading while other programs (an editor) may
// hold it open for reading or writing, or replace or delete it meanwhile.
// Null on failure; why as above.
SysFile* OpenExistingShared(std::string_view path, SysOpenError* why);
// True when another program holds the file open so that it cannot be
// replaced or deleted now (on Windows: opened without delete sharing); such
// a holder usually lets go soon. Never on POSIX, where nothing holds a name.
bool SysFileHeldOpen(std::string_view path);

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

// --- The data file: locks, identity, replacing it without changing what it is ---

// Why the last failed call of this seam on this thread failed: the system's
// code (errno, GetLastError), or one of the program's own reasons below; 0
// when no call failed yet.
enum : int { SysErrorNotRegular = -1, SysErrorBusy = -2, SysErrorReadOnly = -3, SysErrorIsFolder = -4 };
int SysLastError();
void SetSysLastError(int code);
// The reason in words, Shift-JIS, without a line break; empty for 0.
std::string SysErrorText(int code);
// The words of the program's own reasons (SysErrorText of codes below 0).
std::string OwnErrorText(int code);

struct SysFileInfo {
    uint64_t size = 0;
    int64_t modified = 0;   // last write time in the system's finest unit
    uint64_t volume = 0, id = 0;
    // Why the file cannot be written (SysErrorReadOnly for one without any
    // write permission or with the read-only attribute; the system's code
    // for a read-only file system or an immutable file); 0 when it can.
    int notWritable = 0;
};
bool GetSysFileInfo(SysFile* f, SysFileInfo& info);
bool RewindSysFile(SysFile* f);

// Opens an existing regular file for reading, shared with every other
// program (which may read, write, replace or delete it meanwhile). A FIFO or
// device fails at once with SysErrorNotRegular, a folder with
// SysErrorIsFolder. why as for OpenExistingNoShare.
SysFile* OpenRegularShared(std::string_view path, SysOpenError* why);

// The lock of a file that is replaced as a whole: an exclusive lock on a
// side file (lockPath) that is made on first use and never replaced or
// deleted, so that whoever waits for the lock never finds the locked file
// between its old and its new content, whatever the system's replace does.
// Waits up to waitMs for another holder, then fails with SysErrorBusy. The
// side file is opened for writing too when it can be (writable), so that
// the holder can leave a note in it; one that cannot be written is still
// locked. Closing the file lets the lock go.
SysFile* LockSideFile(std::string_view lockPath, int waitMs, bool* writable);
// The content of an open file from its start, at most limit bytes.
bool ReadSysFileContent(SysFile* f, std::string& out, size_t limit);
// Makes bytes the whole content of an open file, and forces it to the disk
// unless flush is false.
bool SetSysFileContent(SysFile* f, std::string_view bytes, bool flush = true);

// Forces the folder that holds path to the disk, so that a file renamed into
// it stays there after a power loss. False where the system cannot do it.
bool FlushFolderOf(std::string_view path);
// Size, last write time and writability of a file by its path.
bool GetSysPathInfo(std::string_view path, SysFileInfo& info);
// Now, in the unit and from the origin of SysFileInfo::modified.
int64_t CurrentFileTime();

// The file a symbolic link finally names (the path itself when it is no link).
std::string ResolveLinkTarget(std::string_view path);

// CreateNewNoShare, locked for as long as it is open, so that a clean-up of
// leftover temporary files never takes a file that is still being written.
SysFile* CreateNewLocked(std::string_view path);
// Deletes a leftover temporary file unless some process still has it open
// and locked. True when it was deleted.
bool DeleteUnusedFile(std::string_view path);
// Names (not paths) in folder (empty: the current folder) that begin with
// prefix and end with suffix.
std::vector<std::string> ListFolder(std::string_view folder, std::string_view prefix, std::string_view suffix);

// Gives temp the permissions of original: mode and owner on POSIX; nothing on
// Windows, where replacing keeps the original's security and attributes.
void CopyFileAccess(SysFile* temp, SysFile* original);

enum class PlaceResult { Done, TargetAppeared, Failed };
// Puts source in target's place. targetExists: replaces target, keeping what
// target is (its security descriptor and attributes on Windows; when another
// program holds target so that it cannot be replaced, its bytes are
// rewritten in place instead, and source is deleted only once that is
// complete). Otherwise creates target only if it is still missing:
// TargetAppeared when another program made it meanwhile. On failure source
// is never deleted; target may be missing or part-written (a system whose
// replace is not one step, a rewrite cut short), so the caller looks.
PlaceResult PutFileInPlace(std::string_view source, std::string_view target, bool targetExists);

// Reads a whole file. False when it cannot be opened or read; why as above.
bool ReadWholeFile(std::string_view path, std::string& out, SysOpenError* why);
// The same through OpenExistingShared.
bool ReadWholeSharedFile(std::string_view path, std::string& out, SysOpenError* why);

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
