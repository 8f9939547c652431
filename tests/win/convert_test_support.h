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

// How the editor stand-in departs from a plain editor. Each is a way real
// editors behave.
struct EditorModes {
    DWORD keyDelay = 0;      // its loop is busy this long before each key message...
    WPARAM delayedKey = 0;   // ...or before this key's message only
    DWORD pasteLater = 0;    // takes Ctrl+V and reads the clipboard this much later, from another thread
    DWORD copyLater = 0;     // takes Ctrl+C or Ctrl+X and copies this much later, from another thread
    DWORD holdOpen = 0;      // keeps the clipboard open this much longer after its own copy or paste
    bool readsUpdates = false;  // reads every clipboard update (a history of its own)...
    DWORD updateBusy = 0;       // ...spending this long on each with the clipboard open
    bool readsPaste = true;  // false: its paste key does not read the clipboard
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
    // The text: before, the selection, after. Copy and cut take the
    // selection, paste replaces it, typing replaces it, undo goes back one step.
    void SetDocument(const std::wstring& before, const std::wstring& selection, const std::wstring& after);
    void SetSelection(const std::wstring& text) { SetDocument(L"", text, L""); }
    std::wstring Text();
    void SetModes(const EditorModes& modes);
    // A busy editor: its loop sleeps this long before each key message.
    void SetKeyDelay(DWORD ms);
    // An editor whose paste key does not read the clipboard.
    void SetReadsPaste(bool reads);
    std::wstring Pasted();
    std::wstring Typed();  // the characters its keys produced
    std::vector<SeenKey> Keys();
    int UpdatesRead();     // clipboard updates it has read
    void Forget();  // of the keys, pastes and characters seen so far
    // Which of Shift, Ctrl, Alt and vk the editor's thread reads as pressed now.
    SeenKey KeyStateNow(WPARAM vk);
    // Waits until the editor's helper threads are done (a late copy or paste).
    void FinishLater();

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Run(HANDLE ready, bool visible);
    void HandleKey(WPARAM vk, LPARAM lParam);
    void Copy(bool cut);
    void Paste();
    void ReadUpdate();

    HWND window_ = nullptr;
    std::thread thread_;
    std::mutex lock_;
    std::wstring before_, selection_, after_;
    std::wstring undoBefore_, undoSelection_, undoAfter_;
    std::wstring pasted_;
    std::wstring typed_;
    std::vector<SeenKey> keys_;
    EditorModes modes_;
    std::atomic<int> updatesRead_{0};
    std::vector<std::thread> later_;
};

// Every format on the clipboard with its data as bytes (pixels for bitmaps,
// metafile bits for metafiles), in the order the clipboard lists them.
struct ClipboardFormatData {
    UINT format;
    std::vector<BYTE> bytes;
    bool operator==(const ClipboardFormatData&) const = default;
};
std::vector<ClipboardFormatData> SnapshotClipboard();

// The snapshot without the marks the program adds for clipboard history
// tools: what the user's content is.
std::vector<ClipboardFormatData> UserContent(std::vector<ClipboardFormatData> formats);
// The clipboard holds the user's content of before and carries the marks.
bool UserClipboardBack(const std::vector<ClipboardFormatData>& before);

// Text, a registered format, a bitmap and an enhanced metafile, each of its
// own family (the system derives the other text and bitmap forms and the
// old-style metafile from them).
void PutSeveralFormats();
void PutUnicodeText(const std::wstring& text);
void PutBlock(UINT format, const void* data, size_t size);  // clipboard already open
bool OpenClipboardPatiently();

// The session holds the clipboard lock until it is over, late keys
// included: waits for that.
void WaitForSessionEnd();
// Nothing of the program's keys and modifiers the editor's thread reads as
// pressed.
bool NothingPressed(FakeEditor& editor);

// The visible ruby dialog of this process ("…入力"), now or waited for.
HWND FindRubyDialog();
HWND WaitForRubyDialog();

// yomix_probe.exe from beside the test program, run with the arguments
// until the object ends; Line waits for a line of its output.
class ProbeProgram {
public:
    explicit ProbeProgram(const std::wstring& arguments);
    ~ProbeProgram();
    ProbeProgram(const ProbeProgram&) = delete;
    ProbeProgram& operator=(const ProbeProgram&) = delete;
    bool running() const { return process_ != nullptr; }
    // The next line of output, waiting up to ms for it; empty at the end.
    std::string Line(DWORD ms);
    // Every line printed so far.
    std::vector<std::string> Lines();

private:
    HANDLE process_ = nullptr;
    HANDLE output_ = nullptr;
    std::string pending_;
    std::vector<std::string> lines_;
    size_t read_ = 0;
    void Drain(DWORD ms);
};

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
