// Windows side of the mapping seam: the file opened through the wide API and
// mapped whole with a read-only view.
#include "readings/mapped_file.h"

#include <windows.h>

#include <string>

#include "text/codepage.h"

bool MapFileReadOnly(std::string_view path, MappedFile& out, MapError* why) {
    out = MappedFile();
    if (why) *why = MapError::Other;
    // A path that does not convert exactly would name another file.
    std::u16string wide16;
    if (!SjisToUtf16(path, wide16)) return false;
    std::wstring wide(wide16.begin(), wide16.end());
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (why && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)) *why = MapError::NotFound;
        return false;
    }
    LARGE_INTEGER size;
    HANDLE mapping = nullptr;
    const void* view = nullptr;
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (1LL << 31)) {
        mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (mapping) view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    }
    CloseHandle(file);  // the mapping keeps the file
    if (!view) {
        if (mapping) CloseHandle(mapping);
        return false;
    }
    out.data = static_cast<const unsigned char*>(view);
    out.size = static_cast<size_t>(size.QuadPart);
    out.handle = mapping;
    if (why) *why = MapError::None;
    return true;
}

void UnmapFile(MappedFile& file) {
    if (file.data) UnmapViewOfFile(file.data);
    if (file.handle) CloseHandle(static_cast<HANDLE>(file.handle));
    file = MappedFile();
}
