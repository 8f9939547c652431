// hold-file: holds a file open for a while the way a text editor does,
// sharing reading and writing but not deleting, so that the file cannot be
// replaced meanwhile. Prints "held" once the file is open.
#include "probe_win32.h"

int HoldFileCommand(const std::wstring& name, const Args& args) {
    if (name != L"hold-file") return -1;
    long seconds = 0;
    if (args.size() < 2 || !ParseInt(args[1], seconds)) return ProbeUsage;
    HANDLE file = CreateFileW(args[0].c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ProbeNo;
    PrintLine(L"held");
    Sleep(static_cast<DWORD>(seconds * 1000));
    CloseHandle(file);
    return ProbeOk;
}
