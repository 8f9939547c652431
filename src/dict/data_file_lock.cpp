#include "dict/data_file_lock.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dict/data_file.h"
#include "dict/data_file_lines.h"

namespace {

std::string FolderOf(std::string_view path) { return std::string(path.substr(0, DataFileFolderLength(path))); }

bool FolderExists(std::string_view path) {
    std::string folder = FolderOf(path);
    return folder.empty() || SysFileExists(folder);
}

// The note's one line: name TAB size TAB hash (16 hexadecimal digits) CR LF.
std::string NoteText(const SaveNote& note) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "\t%llu\t%016llx\r\n", static_cast<unsigned long long>(note.size),
                  static_cast<unsigned long long>(note.hash));
    return note.tempName + numbers;
}

bool ParseNumber(std::string_view text, int base, uint64_t& value) {
    if (text.empty() || text.size() > 20) return false;
    std::string digits(text);
    char* end = nullptr;
    value = std::strtoull(digits.c_str(), &end, base);
    return end == digits.c_str() + digits.size() && (digits[0] != '-' && digits[0] != '+');
}

}  // namespace

LockOutcome TakeDataFileLock(std::string_view realPath, int waitMs, DataFileLock& lock) {
    lock = DataFileLock{};
    lock.file = LockSideFile(DataLockPath(realPath), waitMs, &lock.writable);
    if (lock.file) return LockOutcome::Locked;
    int reason = SysLastError();
    if (reason == SysErrorBusy || !FolderExists(realPath)) return LockOutcome::Failed;
    SetSysLastError(reason);
    return LockOutcome::Unlockable;
}

void ReleaseDataFileLock(DataFileLock& lock) {
    if (lock.file) CloseSysFile(lock.file);
    lock = DataFileLock{};
}

bool WriteSaveNote(const DataFileLock& lock, const SaveNote& note) {
    return lock.file && lock.writable && SetSysFileContent(lock.file, NoteText(note));
}

bool ClearSaveNote(const DataFileLock& lock) {
    if (!lock.file || !lock.writable) return false;
    std::string text;
    if (ReadSysFileContent(lock.file, text, 1) && text.empty()) return true;  // nothing to clear
    // Not forced to the disk: a note that outlives a power cut names a file
    // that the data file already holds, which the next holder finds out.
    return SetSysFileContent(lock.file, {}, false);
}

bool ReadSaveNote(const DataFileLock& lock, SaveNote& note) {
    std::string text;
    if (!lock.file || !ReadSysFileContent(lock.file, text, 512) || text.size() < 2 ||
        text.compare(text.size() - 2, 2, "\r\n") != 0) {
        return false;
    }
    std::string_view line(text.data(), text.size() - 2);
    size_t tab1 = line.find('\t');
    size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) return false;
    note.tempName.assign(line.substr(0, tab1));
    // Only a name a save of this program makes, so that a note never leads
    // outside the data file's folder.
    return IsTempFileName(note.tempName) && ParseNumber(line.substr(tab1 + 1, tab2 - tab1 - 1), 10, note.size) &&
           line.size() - tab2 - 1 == 16 && ParseNumber(line.substr(tab2 + 1), 16, note.hash);
}

bool FileHolds(std::string_view path, uint64_t size, uint64_t hash) {
    SysOpenError why = SysOpenError::None;
    SysFileGuard file(OpenExistingShared(path, &why));
    if (!file.f) return false;
    SysFileInfo info;
    if (!GetSysFileInfo(file.f, info) || info.size != size) return false;
    DataLineReader reader(file.f);
    reader.ReadToEnd();
    return !reader.Failed() && reader.BytesRead() == size && reader.Hash() == hash;
}

Recovery RecoverInterruptedSave(const DataFileLock& lock, std::string_view realPath, std::string& tempPath) {
    SaveNote note;
    if (!ReadSaveNote(lock, note)) {
        // A note cut short by a kill while it was written: its save had not
        // begun to replace anything yet.
        if (lock.file && lock.writable) ClearSaveNote(lock);
        return Recovery::None;
    }
    tempPath = FolderOf(realPath) + note.tempName;
    if (FileHolds(realPath, note.size, note.hash)) {
        // The save got the file in place and was stopped before it tidied up.
        if (SysFileExists(tempPath)) DeleteUnusedFile(tempPath);
        ClearSaveNote(lock);
        return Recovery::None;
    }
    if (!FileHolds(tempPath, note.size, note.hash)) {
        // Nothing whole to put back (the temporary file went another way);
        // the data file stays as it is.
        ClearSaveNote(lock);
        return Recovery::None;
    }
    PlaceResult placed = PutFileInPlace(tempPath, realPath, SysFileExists(realPath));
    if (placed == PlaceResult::Done) {
        FlushFolderOf(realPath);
        ClearSaveNote(lock);
        return Recovery::Recovered;
    }
    // The data file cannot be replaced now (a holder, a read-only mark): its
    // content is read from the complete copy, and the note stays for the
    // next save, which tries again first.
    return Recovery::ReadFromTemp;
}

void RemoveLeftoverTempFiles(const DataFileLock& lock, std::string_view realPath) {
    SysFileInfo data;
    if (!GetSysPathInfo(realPath, data)) return;
    SaveNote note;
    bool noted = ReadSaveNote(lock, note);
    std::string folder = FolderOf(realPath);
    for (const std::string& name : ListFolder(folder, "Yomix_", ".tmp")) {
        if (!IsTempFileName(name) || (noted && name == note.tempName)) continue;
        std::string path = folder + name;
        SysFileInfo temp;
        // A file written after the data file may be the newest copy there is.
        if (GetSysPathInfo(path, temp) && temp.modified <= data.modified) DeleteUnusedFile(path);
    }
}
