// Host side of the file-system seam: POSIX calls on the path bytes as given.
#include "base/filesys.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

struct SysFile {
    int fd;
};

namespace {

thread_local int g_lastError = 0;

// Records errno as the reason of a failure and hands back the failure value.
template <typename T>
T Failed(T result) {
    g_lastError = errno;
    return result;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

int SysLastError() { return g_lastError; }
void SetSysLastError(int code) { g_lastError = code; }

SysFile* OpenExistingNoShare(std::string_view path, SysOpenError* why) {
    // Non-blocking, so that opening a FIFO does not wait for a writer; reads
    // block again once it is open.
    int fd = open(std::string(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        g_lastError = errno;
        // An empty name is no file name at all (Windows reports a path error).
        if (why) *why = errno == ENOENT && !path.empty() ? SysOpenError::NotFound : SysOpenError::Other;
        // A missing folder is not a missing file: Windows reports it as a path error too.
        if (why && errno == ENOENT) {
            std::string p(path);
            size_t slash = p.find_last_of('/');
            if (slash != std::string::npos && slash > 0) {
                struct stat st;
                if (stat(p.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) *why = SysOpenError::Other;
            }
        }
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        g_lastError = S_ISDIR(st.st_mode) ? EISDIR : errno;
        close(fd);
        if (why) *why = SysOpenError::Other;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (why) *why = SysOpenError::None;
    return new SysFile{fd};
}

// POSIX opens share everything already.
SysFile* OpenExistingShared(std::string_view path, SysOpenError* why) { return OpenExistingNoShare(path, why); }

bool SysFileHeldOpen(std::string_view) { return false; }

SysFile* CreateNewNoShare(std::string_view path) {
    int fd = open(std::string(path).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return Failed(nullptr);
    return new SysFile{fd};
}

SysFile* OpenRegularShared(std::string_view path, SysOpenError* why) {
    SysFile* f = OpenExistingNoShare(path, why);
    if (!f) return nullptr;
    struct stat st;
    if (fstat(f->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        CloseSysFile(f);
        g_lastError = SysErrorNotRegular;
        if (why) *why = SysOpenError::Other;
        return nullptr;
    }
    return f;
}

SysFile* LockSideFile(std::string_view lockPath, int waitMs, bool* writable) {
    std::string name(lockPath);
    for (int waited = 0;;) {
        bool canWrite = true;
        int fd = open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            canWrite = false;
            fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0) return Failed(nullptr);
        struct stat mine;
        if (fstat(fd, &mine) != 0 || !S_ISREG(mine.st_mode)) {
            g_lastError = SysErrorNotRegular;
            close(fd);
            return nullptr;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Someone may have deleted the name meanwhile; the lock counts only
            // on the file the name still has.
            struct stat now;
            if (stat(name.c_str(), &now) == 0 && SameFile(now, mine)) {
                if (writable) *writable = canWrite;
                return new SysFile{fd};
            }
            close(fd);
            continue;
        }
        int error = errno;
        close(fd);
        if (error != EWOULDBLOCK && error != EINTR) {
            g_lastError = error;
            return nullptr;
        }
        if (waited >= waitMs) {
            g_lastError = SysErrorBusy;
            return nullptr;
        }
        usleep(20000);
        waited += 20;
    }
}

bool SetSysFileContent(SysFile* f, std::string_view bytes, bool flush) {
    return RewindSysFile(f) && WriteSysFile(f, bytes.data(), bytes.size()) &&
           (ftruncate(f->fd, static_cast<off_t>(bytes.size())) == 0 || Failed(false)) && (!flush || FlushSysFile(f));
}

bool FlushFolderOf(std::string_view path) {
    std::string p(path);
    size_t slash = p.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : p.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Failed(false);
    bool ok = fsync(fd) == 0 || Failed(false);
    close(fd);
    return ok;
}

namespace {

void FillInfo(const struct stat& st, SysFileInfo& info) {
    info.size = static_cast<uint64_t>(st.st_size);
    info.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    info.volume = static_cast<uint64_t>(st.st_dev);
    info.id = static_cast<uint64_t>(st.st_ino);
}

}  // namespace

bool GetSysPathInfo(std::string_view path, SysFileInfo& info) {
    struct stat st;
    if (stat(std::string(path).c_str(), &st) != 0) return Failed(false);
    FillInfo(st, info);
    info.notWritable = (st.st_mode & 0222) == 0 ? SysErrorReadOnly : 0;
    return true;
}

int64_t CurrentFileTime() {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool GetSysFileInfo(SysFile* f, SysFileInfo& info) {
    struct stat st;
    if (fstat(f->fd, &st) != 0) return Failed(false);
    FillInfo(st, info);
    // Root may write any file; a file without a single write bit is still
    // meant to be read-only.
    info.notWritable = 0;
    if ((st.st_mode & 0222) == 0) {
        info.notWritable = SysErrorReadOnly;
    } else if (faccessat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(f->fd)).c_str(), W_OK, AT_EACCESS) != 0) {
        info.notWritable = errno == EACCES ? SysErrorReadOnly : errno;
    }
    return true;
}

bool RewindSysFile(SysFile* f) { return lseek(f->fd, 0, SEEK_SET) == 0 || Failed(false); }

std::string ResolveLinkTarget(std::string_view path) {
    std::string p(path);
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX];
        ssize_t n = readlink(p.c_str(), target, sizeof target - 1);
        if (n <= 0) return p;
        std::string t(target, static_cast<size_t>(n));
        if (t[0] != '/') {
            size_t slash = p.find_last_of('/');
            t = (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + t;
        }
        p = t;
    }
    return p;
}

SysFile* CreateNewLocked(std::string_view path) {
    std::string name(path);
    SysFile* f = CreateNewNoShare(path);
    if (!f) return nullptr;
    // Until the lock is held a clean-up may have taken the new name away.
    struct stat mine, now;
    if (flock(f->fd, LOCK_EX) != 0 || fstat(f->fd, &mine) != 0 || stat(name.c_str(), &now) != 0 ||
        !SameFile(mine, now)) {
        g_lastError = errno ? errno : EEXIST;
        CloseSysFile(f);
        return nullptr;
    }
    return f;
}

bool DeleteUnusedFile(std::string_view path) {
    std::string name(path);
    int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Failed(false);
    struct stat mine, now;
    bool deleted = fstat(fd, &mine) == 0 && S_ISREG(mine.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                   stat(name.c_str(), &now) == 0 && SameFile(mine, now) && unlink(name.c_str()) == 0;
    close(fd);
    return deleted;
}

std::vector<std::string> ListFolder(std::string_view folder, std::string_view prefix, std::string_view suffix) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : std::string(folder).c_str());
    if (!dir) return names;
    while (dirent* d = readdir(dir)) {
        std::string_view name(d->d_name);
        if (name.size() >= prefix.size() + suffix.size() && name.substr(0, prefix.size()) == prefix &&
            name.substr(name.size() - suffix.size()) == suffix) {
            names.emplace_back(name);
        }
    }
    closedir(dir);
    return names;
}

void CopyFileAccess(SysFile* temp, SysFile* original) {
    struct stat st;
    if (fstat(original->fd, &st) != 0) return;
    // An owner that cannot be given (not root) leaves the group at least.
    if (fchown(temp->fd, st.st_uid, st.st_gid) != 0 && fchown(temp->fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
    }
    fchmod(temp->fd, st.st_mode & 07777);
}

PlaceResult PutFileInPlace(std::string_view source, std::string_view target, bool targetExists) {
    std::string from(source), to(target);
    if (to.empty()) {
        g_lastError = ENOENT;
        return PlaceResult::Failed;
    }
    if (targetExists) return rename(from.c_str(), to.c_str()) == 0 ? PlaceResult::Done : Failed(PlaceResult::Failed);
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return PlaceResult::Done;
    if (errno == EEXIST) return PlaceResult::TargetAppeared;
    if (errno != EINVAL && errno != ENOSYS) return Failed(PlaceResult::Failed);
    // A file system without the no-replace rename: a hard link fails as well
    // when the name exists.
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return PlaceResult::Done;
    }
    return errno == EEXIST ? PlaceResult::TargetAppeared : Failed(PlaceResult::Failed);
}

std::string SysErrorText(int code) {
    if (code <= 0) return OwnErrorText(code);
    // The host's messages are ASCII in the C locale the tool runs in.
    char text[256];
    const char* words = strerror_r(code, text, sizeof text);
    return std::string(words) + " (errno " + std::to_string(code) + ")";
}

long ReadSysFile(SysFile* f, void* buffer, size_t size) {
    for (;;) {
        ssize_t n = read(f->fd, buffer, size);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EINTR) return Failed(-1L);
    }
}

bool WriteSysFile(SysFile* f, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(f->fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Failed(false);
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool FlushSysFile(SysFile* f) { return fsync(f->fd) == 0 || Failed(false); }

bool CloseSysFile(SysFile* f) {
    bool ok = close(f->fd) == 0 || Failed(false);
    delete f;
    return ok;
}

bool ReplaceFileAtomically(std::string_view source, std::string_view target) {
    return rename(std::string(source).c_str(), std::string(target).c_str()) == 0 || Failed(false);
}

bool DeleteSysFile(std::string_view path) { return unlink(std::string(path).c_str()) == 0 || Failed(false); }

bool SysFileExists(std::string_view path) {
    struct stat st;
    return stat(std::string(path).c_str(), &st) == 0;
}

std::string ExecutableDirectory() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return std::string();
    std::string p(path, static_cast<size_t>(n));
    return p.substr(0, p.find_last_of('/') + 1);
}

LocalTimeStamp CurrentLocalTime() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm parts;
    time_t seconds = tv.tv_sec;
    localtime_r(&seconds, &parts);
    return {parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(tv.tv_usec / 1000)};
}
