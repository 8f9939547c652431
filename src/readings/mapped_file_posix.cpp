// Host side of the mapping seam: mmap of the whole file, private and read-only.
#include "readings/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

bool MapFileReadOnly(std::string_view path, MappedFile& out, MapError* why) {
    out = MappedFile();
    MapError error = MapError::Other;
    // A string_view need not end in a NUL, which open requires, hence the copy.
    int fd = open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (why) *why = errno == ENOENT ? MapError::NotFound : MapError::Other;
        return false;
    }
    struct stat st;
    // A directory also opens read-only, so the type is checked; mmap refuses a length of zero, so
    // an empty file ends as MapError::Other.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            out.data = static_cast<const unsigned char*>(p);
            out.size = static_cast<size_t>(st.st_size);
            error = MapError::None;
        }
    }
    close(fd);  // the mapping keeps the file
    if (why) *why = error;
    return error == MapError::None;
}

void UnmapFile(MappedFile& file) {
    // munmap needs the size that was mapped, so data and size must stay as MapFileReadOnly set
    // them; the reset makes a second call do nothing.
    if (file.data) munmap(const_cast<unsigned char*>(file.data), file.size);
    file = MappedFile();
}
