// Windows side of yomix-tool: arguments from the wide command line, streams
// through their handles as bytes, and UTF-8 text given to a console through
// the wide API.
#ifdef _WIN32

#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>
#include <vector>

#include "text/codepage.h"
#include "tool/tool_streams.h"

#ifdef _MSC_VER
#pragma comment(lib, "shell32.lib")  // CommandLineToArgvW
#endif

namespace {

// Console writes are kept well below the size some consoles refuse.
constexpr size_t ConsoleChunk = 8192;

bool WriteConsoleText(HANDLE h, std::string_view utf8) {
    std::u16string wide;
    Utf8ToUtf16(utf8, wide);
    for (size_t pos = 0; pos < wide.size();) {
        DWORD n = static_cast<DWORD>(wide.size() - pos < ConsoleChunk ? wide.size() - pos : ConsoleChunk);
        DWORD written = 0;
        if (!WriteConsoleW(h, reinterpret_cast<const wchar_t*>(wide.data() + pos), n, &written, nullptr) ||
            written == 0) {
            return false;
        }
        pos += written;
    }
    return true;
}

}  // namespace

bool ReadStandardInput(std::string& bytes) {
    bytes.clear();
    HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return true;  // no stdin: nothing to read
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(h, buffer, sizeof buffer, &n, nullptr)) return GetLastError() == ERROR_BROKEN_PIPE;
        if (n == 0) return true;
        bytes.append(buffer, n);
    }
}

bool WriteStandardStream(ToolStream stream, std::string_view bytes, bool utf8) {
    HANDLE h = GetStdHandle(stream == ToolStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    if (utf8 && GetConsoleMode(h, &mode)) return WriteConsoleText(h, bytes);
    while (!bytes.empty()) {
        DWORD n = 0;
        DWORD size = bytes.size() < 0x10000000 ? static_cast<DWORD>(bytes.size()) : 0x10000000;
        if (!WriteFile(h, bytes.data(), size, &n, nullptr) || n == 0) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

int main() {
    // The wide command line, so that arguments keep every character whatever
    // the system's code page; handed over in UTF-8.
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return 2;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string utf8;
        Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(argv[i]), std::wcslen(argv[i])), utf8);
        args.push_back(std::move(utf8));
    }
    LocalFree(argv);
    ToolPlatform platform;
    platform.argumentsAreUtf8 = true;
    platform.pathsAreSjis = true;
    return RunTool(args, platform);
}

#endif
