// A library planted under a system library's name by the end-to-end test of
// the DLL search order. Loading it leaves a trace: the file
// "planted-dll-loaded.txt" beside it, one line with the loading program's
// path. It then refuses to load, so that nothing calls into it.
#include <windows.h>

namespace {

void LeaveTrace(HINSTANCE self) {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    wchar_t* slash = wcsrchr(path, L'\\');
    if (!slash || (slash - path) + 24 >= MAX_PATH) return;
    lstrcpyW(slash + 1, L"planted-dll-loaded.txt");
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    wchar_t program[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    char line[3 * MAX_PATH + 2];
    int bytes = WideCharToMultiByte(CP_UTF8, 0, program, -1, line, sizeof(line) - 2, nullptr, nullptr);
    if (bytes > 0) {
        line[bytes - 1] = '\n';
        DWORD written = 0;
        WriteFile(file, line, static_cast<DWORD>(bytes), &written, nullptr);
    }
    CloseHandle(file);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    LeaveTrace(self);
    return FALSE;
}
