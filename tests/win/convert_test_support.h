// Helpers of the conversion tests: an editor stand-in on a thread of its own
// that answers the copy, cut, paste and undo keys through the clipboard the
// way a text editor does, and a snapshot of everything on the clipboard.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/app_state_win32.h"
#include "dict/entry_store.h"

namespace converttest {

struct SeenKey {
    WPARAM vk;
    LPARAM lParam;
    bool shift, ctrl, alt, key;  // pressed in the key state while the key was handled
};

class FakeEditor {
public:
    // A visible editor paints, which is how the program learns that its
    // keys were taken; an invisible one only answers. Under Wine without a
    // window manager a visible window costs about two seconds to close, so
    // only the tests that need one make it.
    explicit FakeEditor(bool visible = false);
    ~FakeEditor();
    FakeEditor(const FakeEditor&) = delete;
    FakeEditor& operator=(const FakeEditor&) = delete;

    HWND window() const { return window_; }
    void SetSelection(const std::wstring& text);
    // A busy editor: its loop sleeps this long before each key message.
    void SetKeyDelay(DWORD ms) { keyDelay_ = ms; }
    // An editor whose paste key does not read the clipboard.
    void SetReadsPaste(bool reads) { readsPaste_ = reads; }
    std::wstring Pasted();
    std::vector<SeenKey> Keys();
    void Forget();  // of the keys and pastes seen so far
    // Which of Shift, Ctrl, Alt and vk the editor's thread reads as pressed now.
    SeenKey KeyStateNow(WPARAM vk);

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Run(HANDLE ready, bool visible);
    void HandleKey(WPARAM vk, LPARAM lParam);

    HWND window_ = nullptr;
    std::thread thread_;
    std::mutex lock_;
    std::wstring selection_;
    std::wstring pasted_;
    std::vector<SeenKey> keys_;
    std::atomic<DWORD> keyDelay_{0};
    std::atomic<bool> readsPaste_{true};
};

// Every format on the clipboard with its data as bytes (pixels for bitmaps,
// metafile bits for metafiles), in the order the clipboard lists them.
struct ClipboardFormatData {
    UINT format;
    std::vector<BYTE> bytes;
    bool operator==(const ClipboardFormatData&) const = default;
};
std::vector<ClipboardFormatData> SnapshotClipboard();

// Text, a registered format, a bitmap, an enhanced metafile and an old-style
// metafile picture.
void PutSeveralFormats();
void PutUnicodeText(const std::wstring& text);
void PutBlock(UINT format, const void* data, size_t size);  // clipboard already open
bool OpenClipboardPatiently();

// Sets up the process-wide objects a conversion needs and puts the previous
// ones back at the end.
class AppStateScope {
public:
    AppStateScope();
    ~AppStateScope();
    AppStateScope(const AppStateScope&) = delete;
    AppStateScope& operator=(const AppStateScope&) = delete;
    SharedBlock block{};

private:
    AppState saved_{};
    Settings savedSettings_{};
};

}  // namespace converttest
