// Read-only file mapping seam (mapped_file_posix / mapped_file_win32). The
// path is a Shift-JIS byte string as the file-system seam takes it; the
// Windows side converts it to UTF-16 and uses the wide API.
#pragma once

#include <cstddef>
#include <string_view>

struct MappedFile {
    const unsigned char* data = nullptr;
    size_t size = 0;
    void* handle = nullptr;  // what the platform needs to unmap
};

enum class MapError { None, NotFound, Other };

// Maps the whole file for reading. False (and out empty) when it cannot be
// opened or mapped, or is empty; why tells a missing file from other failures.
bool MapFileReadOnly(std::string_view path, MappedFile& out, MapError* why);
void UnmapFile(MappedFile& file);
