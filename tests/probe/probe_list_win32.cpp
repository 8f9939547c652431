// The probe's list commands: the rows of a list-view control in another
// process. The control's messages take pointers, so the request and the
// text buffer are placed in the list's process and read back from there.
#include "probe_win32.h"

#include <commctrl.h>

namespace {

constexpr int kTextChars = 512;

// Memory in another process, freed with the guard.
class RemoteBlock {
public:
    RemoteBlock(HANDLE process, size_t size)
        : process_(process), address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {}
    ~RemoteBlock() {
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    }
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;
    void* get() const { return address_; }

private:
    HANDLE process_;
    void* address_;
};

// The list of a top window: its child with the given control id, else its
// first list view.
HWND ListOf(HWND top, int id) {
    if (HWND byId = GetDlgItem(top, id)) return byId;
    return FindWindowExW(top, nullptr, WC_LISTVIEWW, nullptr);
}

LRESULT SendQuick(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result)) return -1;
    return static_cast<LRESULT>(result);
}

// Prints one line per row: the texts of its columns, separated by tabs.
int PrintRows(HWND list) {
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) {
        PrintError(L"list-rows: cannot reach the list's process");
        return ProbeNo;
    }
    HWND header = reinterpret_cast<HWND>(SendQuick(list, LVM_GETHEADER, 0, 0));
    int columns = header ? static_cast<int>(SendQuick(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
    int rows = static_cast<int>(SendQuick(list, LVM_GETITEMCOUNT, 0, 0));
    RemoteBlock block(process, sizeof(LVITEMW) + kTextChars * sizeof(wchar_t));
    int status = block.get() ? ProbeOk : ProbeNo;
    auto* remoteItem = static_cast<LVITEMW*>(block.get());
    auto* remoteText = reinterpret_cast<wchar_t*>(static_cast<char*>(block.get()) + sizeof(LVITEMW));
    for (int row = 0; row < rows && status == ProbeOk; ++row) {
        std::wstring line;
        for (int column = 0; column < columns; ++column) {
            LVITEMW item{};
            item.iSubItem = column;
            item.pszText = remoteText;
            item.cchTextMax = kTextChars;
            wchar_t text[kTextChars] = {};
            SIZE_T moved = 0;
            if (!WriteProcessMemory(process, remoteItem, &item, sizeof item, &moved) ||
                SendQuick(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remoteItem)) < 0 ||
                !ReadProcessMemory(process, remoteText, text, sizeof text - sizeof(wchar_t), &moved)) {
                status = ProbeNo;
                break;
            }
            if (column) line += L'\t';
            line += text;
        }
        if (status == ProbeOk) PrintLine(line);
    }
    CloseHandle(process);
    return status;
}

// The widths of the list's columns on one line, tab-separated.
int PrintColumnWidths(HWND list) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    int count = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    if (count <= 0) return ProbeNo;
    std::wstring line;
    for (int i = 0; i < count; ++i) {
        if (i) line += L'\t';
        line += std::to_wstring(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
    }
    PrintLine(line);
    return ProbeOk;
}

}  // namespace

int ListCommand(const std::wstring& name, const Args& args) {
    if (name != L"list-rows" && name != L"list-columns") return -1;
    if (args.empty()) return ProbeUsage;
    HWND top = FindTopWindow(args[0]);
    long id = 1000;
    if (args.size() > 1 && !ParseInt(args[1], id)) return ProbeUsage;
    HWND list = top ? ListOf(top, static_cast<int>(id)) : nullptr;
    if (!list) {
        PrintError(name + L": no list");
        return ProbeNo;
    }
    return name == L"list-rows" ? PrintRows(list) : PrintColumnWidths(list);
}
