#include "entrylist/choose_data_file_win32.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "text/wintext_win32.h"

namespace {
// Pairs of a display name and a pattern, ended by an empty name.
constexpr wchar_t kFilter[] = L"TSV ファイル (*.tsv)\0*.tsv\0全てのファイル (*.*)\0*.*\0";

// The program keeps every path as Shift-JIS bytes (the data file's name also
// goes into the INI file), so a name outside that code page, or one longer
// than the program's path buffers, could not be opened again.
void RefusePath(HWND owner, const std::wstring& path, const wchar_t* reason) {
    std::wstring text = L"\"" + path + L"\"" + reason;
    MessageBoxW(owner, text.c_str(), L"Yomix", MB_OK | MB_ICONWARNING);
}
}  // namespace

bool ChooseDataFile(bool save, HWND owner, char* buffer, size_t size, const char* title) {
    if (!buffer || size == 0) return false;
    // Wide room for any path the system offers; the Shift-JIS form is
    // checked against size afterwards.
    std::wstring path(std::max<size_t>(size, 32768), L'\0');
    std::wstring initial = ToWide(std::string_view(buffer, strnlen(buffer, size)));
    initial.copy(path.data(), std::min(initial.size(), path.size() - 1));
    std::wstring caption = title ? ToWide(title) : std::wstring();

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = kFilter;
    ofn.lpstrFile = path.data();
    ofn.nMaxFile = static_cast<DWORD>(path.size());
    ofn.lpstrTitle = title ? caption.c_str() : nullptr;
    ofn.lpstrDefExt = L"tsv";
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOREADONLYRETURN | OFN_EXPLORER | OFN_ENABLESIZING |
                (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    BOOL picked = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!picked) return false;

    std::string chosen;
    bool exact = ToSjisExact(path.c_str(), chosen);
    if (!exact) {
        RefusePath(owner, path.c_str(), L"にはシフトJISで表せない文字が含まれているため、データファイルに使えません。");
        return false;
    }
    if (chosen.size() + 1 > size) {
        RefusePath(owner, path.c_str(), L"はパスが長すぎるため、データファイルに使えません。");
        return false;
    }
    memcpy(buffer, chosen.c_str(), chosen.size() + 1);
    return true;
}
