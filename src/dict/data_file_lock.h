// The data file's lock, and what a save leaves beside the data file while it
// puts its temporary file in the data file's place: every program that reads
// or writes the file takes the lock first, so a writer never finds the file
// missing or half replaced, and the save's note tells the next holder what to
// put back when a save was cut short there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/filesys.h"

struct DataFileLock {
    SysFile* file = nullptr;  // the side file, locked; null when there is none
    bool writable = false;    // a save's note can be left in it
};

enum class LockOutcome {
    Locked,
    Unlockable,  // no side file can be made here (a read-only folder or medium,
                 // a name too long): the caller goes on without a lock
    Failed,      // another program holds it past the wait (SysErrorBusy), or
                 // the folder is missing; SysLastError says why
};
// Takes the lock of the data file at realPath (the file a link names),
// waiting up to waitMs for another holder.
LockOutcome TakeDataFileLock(std::string_view realPath, int waitMs, DataFileLock& lock);
void ReleaseDataFileLock(DataFileLock& lock);

// The lock for one load or save: held (taken earlier and kept, as yomix-tool
// keeps it over a read-modify-write) or one of its own for the scope. taken:
// the caller may go on, with or without a lock; else SysLastError says why.
// An empty path takes no lock.
struct ScopedDataLock {
    const DataFileLock& held;
    DataFileLock own;
    bool taken = false;

    ScopedDataLock(const DataFileLock& heldLock, std::string_view realPath, int waitMs) : held(heldLock) {
        taken = held.file || realPath.empty() || TakeDataFileLock(realPath, waitMs, own) != LockOutcome::Failed;
    }
    ~ScopedDataLock() { ReleaseDataFileLock(own); }
    const DataFileLock& Lock() const { return held.file ? held : own; }
    ScopedDataLock(const ScopedDataLock&) = delete;
    ScopedDataLock& operator=(const ScopedDataLock&) = delete;
};

// The note a save leaves in the side file once its temporary file is
// complete, before it puts it in the data file's place: while the note
// stands, that file (named without its folder, which is the data file's) is
// the data file's content in full.
struct SaveNote {
    std::string tempName;
    uint64_t size = 0;
    uint64_t hash = 0;  // HashBytes of every byte
};
bool WriteSaveNote(const DataFileLock& lock, const SaveNote& note);
bool ClearSaveNote(const DataFileLock& lock);
// False when no note stands (or none that this program wrote).
bool ReadSaveNote(const DataFileLock& lock, SaveNote& note);

enum class Recovery {
    None,          // nothing was cut short
    Recovered,     // the note's temporary file now is the data file
    ReadFromTemp,  // it could not be put in place: read it instead (tempPath)
};
// Under the lock: when a note stands, the save that left it did not finish
// (a kill, a crash, a power cut, a system whose replace is not one step). If
// the data file holds the note's content, the note goes; otherwise, if the
// temporary file still holds it whole, it takes the data file's place.
// tempPath gets the temporary file's path when one was used.
Recovery RecoverInterruptedSave(const DataFileLock& lock, std::string_view realPath, std::string& tempPath);

// Under the lock: deletes the "Yomix_XXXXXXXX.tmp" files that earlier saves
// left in the folder of the data file, only those older than the data file,
// none while the data file is missing, never the one a note names and never
// one that a running save still holds open.
void RemoveLeftoverTempFiles(const DataFileLock& lock, std::string_view realPath);

// Whether the file at path holds exactly size bytes with that hash.
bool FileHolds(std::string_view path, uint64_t size, uint64_t hash);
