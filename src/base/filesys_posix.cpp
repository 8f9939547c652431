// Host side of the file-system seam: POSIX calls on the path bytes as given.
#include "base/filesys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>

struct SysFile {
    int fd;
};

SysFile* OpenExistingNoShare(std::string_view path, SysOpenError* why) {
    int fd = open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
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
        close(fd);
        if (why) *why = SysOpenError::Other;
        return nullptr;
    }
    if (why) *why = SysOpenError::None;
    return new SysFile{fd};
}

SysFile* CreateNewNoShare(std::string_view path) {
    int fd = open(std::string(path).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    return new SysFile{fd};
}

long ReadSysFile(SysFile* f, void* buffer, size_t size) {
    for (;;) {
        ssize_t n = read(f->fd, buffer, size);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EINTR) return -1;
    }
}

bool WriteSysFile(SysFile* f, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(f->fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool FlushSysFile(SysFile* f) { return fsync(f->fd) == 0; }

bool CloseSysFile(SysFile* f) {
    bool ok = close(f->fd) == 0;
    delete f;
    return ok;
}

bool ReplaceFileAtomically(std::string_view source, std::string_view target) {
    return rename(std::string(source).c_str(), std::string(target).c_str()) == 0;
}

bool DeleteSysFile(std::string_view path) { return unlink(std::string(path).c_str()) == 0; }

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
