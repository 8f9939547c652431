/*
 * Reads, compares and writes the per-user Run value that starts the program at log-on. The state
 * lives only in the registry: a toggle reads the value afresh, compares the program it names with
 * the running executable's path, and then writes or deletes it. An unreadable value counts as off,
 * so toggling then writes this copy's command.
 */
#include "app/autostart_win32.h"

#include <vector>

namespace {

std::wstring ProgramPath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        // A truncated path returns the full buffer size, so only a smaller count proves the path
        // complete. The buffer doubles from 260 up to 33280 characters before giving up with an
        // empty string.
        if (n < buffer.size()) return std::wstring(buffer.data(), n);
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

// The program a Run value starts: the quoted part, or the whole value when
// it has no quotes.
std::wstring ProgramOfCommand(const std::wstring& command) {
    if (!command.empty() && command[0] == L'"') {
        size_t end = command.find(L'"', 1);
        // For "C:\a.exe" /x the closing quote is at 9, so 8 characters from index 1 give C:\a.exe.
        // Without a closing quote the rest is taken.
        return command.substr(1, end == std::wstring::npos ? std::wstring::npos : end - 1);
    }
    return command;
}

bool ReadRunValue(std::wstring& value) {
    DWORD bytes = 0;
    // A string, or an expandable one, which comes expanded.
    const DWORD types = RRF_RT_REG_SZ;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, types, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return false;
    // The spare element leaves room for a terminator; a value that outgrows the buffer between the
    // two calls makes the second fail.
    std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1);
    bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, types, nullptr, data.data(), &bytes) != ERROR_SUCCESS)
        return false;
    value.assign(data.data());
    return true;
}

}  // namespace

std::wstring AutostartCommand() { return L"\"" + ProgramPath() + L"\""; }

bool StartsWithWindows() {
    std::wstring value;
    if (!ReadRunValue(value)) return false;
    std::wstring program = ProgramOfCommand(value);
    std::wstring self = ProgramPath();
    // File names on Windows are compared without regard to case.
    return !self.empty() && CompareStringOrdinal(program.c_str(), static_cast<int>(program.size()), self.c_str(),
                                                 static_cast<int>(self.size()), TRUE) == CSTR_EQUAL;
}

bool SetStartWithWindows(bool on) {
    if (!on) {
        LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue);
        // An absent value is already off, so that counts as success.
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    std::wstring command = AutostartCommand();
    // Two characters are just the quotes: the path could not be read.
    if (command.size() <= 2) return false;
    auto bytes = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
    return RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, REG_SZ, command.c_str(), bytes) == ERROR_SUCCESS;
}

void ToggleStartWithWindows(HWND owner) {
    if (SetStartWithWindows(!StartsWithWindows())) return;
    MessageBoxW(owner, L"Windows の起動時に開始する設定を変更できませんでした。", L"Yomix", MB_ICONWARNING);
}
