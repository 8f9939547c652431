// The parts of the file-system seam that are the same on both sides.
#include "base/filesys.h"

bool ReadWholeFile(std::string_view path, std::string& out, SysOpenError* why) {
    out.clear();
    SysFileGuard file(OpenExistingNoShare(path, why));
    if (!file.f) return false;
    char buffer[8192];
    for (;;) {
        long n = ReadSysFile(file.f, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, static_cast<size_t>(n));
    }
}
