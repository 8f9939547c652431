// The parts of the file-system seam that are the same on both sides.
#include "base/filesys.h"

namespace {

// Takes ownership of the opened file: the guard closes it on every return. After a failed read,
// out keeps the bytes that came before, so it is complete only when the result is true.
bool ReadWhole(SysFile* opened, std::string& out) {
    out.clear();
    SysFileGuard file(opened);
    if (!file.f) return false;
    char buffer[8192];
    for (;;) {
        long n = ReadSysFile(file.f, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace

bool ReadWholeFile(std::string_view path, std::string& out, SysOpenError* why) {
    // A failed open passes null on; ReadWhole then empties out and returns false, and why stays as
    // the open set it.
    return ReadWhole(OpenExistingNoShare(path, why), out);
}

bool ReadWholeSharedFile(std::string_view path, std::string& out, SysOpenError* why) {
    return ReadWhole(OpenExistingShared(path, why), out);
}

bool ReadSysFileContent(SysFile* f, std::string& out, size_t limit) {
    out.clear();
    if (!RewindSysFile(f)) return false;
    char buffer[4096];
    while (out.size() < limit) {
        size_t want = limit - out.size() < sizeof buffer ? limit - out.size() : sizeof buffer;
        long n = ReadSysFile(f, buffer, want);
        if (n < 0) return false;
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

std::string OwnErrorText(int code) {
    switch (code) {
    // "通常のファイルではありません。"
    case SysErrorNotRegular:
        return "\x92\xca\x8f\xed\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9"
               "\x82\xf1\x81\x42";
    // "ほかのプログラムが使用中です。"
    case SysErrorBusy:
        return "\x82\xd9\x82\xa9\x82\xcc\x83\x76\x83\x8d\x83\x4f\x83\x89\x83\x80\x82\xaa\x8e\x67\x97\x70\x92\x86\x82\xc5"
               "\x82\xb7\x81\x42";
    // "読み取り専用のファイルです。"
    case SysErrorReadOnly:
        return "\x93\xc7\x82\xdd\x8e\xe6\x82\xe8\x90\xea\x97\x70\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc5\x82\xb7"
               "\x81\x42";
    // "ファイルではなくフォルダーです。"
    case SysErrorIsFolder:
        return "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc5\x82\xcd\x82\xc8\x82\xad\x83\x74\x83\x48\x83\x8b\x83\x5f"
               "\x81\x5b\x82\xc5\x82\xb7\x81\x42";
    default: return std::string();
    }
}
