// The hook library in this process: a stand-in editor window on a thread of
// its own, a hidden receiver in place of the main window, and real key events
// sent through SendInput.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "hook/hook_api_win32.h"
#include "text/codepage.h"

namespace {

const wchar_t kEditorTitle[] = L"テスト - メモ帳";
constexpr UINT kStopEditor = WM_APP + 1;
constexpr UINT kUninstallWhenAsked = WM_APP + 2;
constexpr WORD kSentinel = VK_F9;  // never a conversion key here
constexpr DWORD kWaitMs = 5000;

struct KeySeen {
    UINT message;
    WPARAM vk;
    LPARAM lParam;
    bool shift, ctrl;  // held in the pane thread's key state as the key arrived
};

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::mutex g_keysLock;
std::vector<KeySeen> g_keys;  // what the editor's focus window received
std::vector<Posted> g_posted; // what the receiver got; main thread only

bool IsKeyMessage(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }

// Set when the pane hands its keys on to the default procedure, as an
// editor does, so that a lone Alt tap asks the frame for its menu bar.
std::atomic<bool> g_paneKeysToDefault{false};
std::atomic<int> g_menuRequests{0};

LRESULT CALLBACK PaneProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (IsKeyMessage(m)) {
        {
            std::lock_guard<std::mutex> lock(g_keysLock);
            g_keys.push_back({m, wp, lp, (GetKeyState(VK_SHIFT) & 0x8000) != 0, (GetKeyState(VK_CONTROL) & 0x8000) != 0});
        }
        if (g_paneKeysToDefault) return DefWindowProcW(w, m, wp, lp);
        return 0;  // no menu mode, no beeps
    }
    return DefWindowProcW(w, m, wp, lp);
}

LRESULT CALLBACK FrameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_KEYMENU) {
        ++g_menuRequests;  // counted, but the menu loop is not entered
        return 0;
    }
    if (m == WM_SETFOCUS) {  // like an editor: the text pane takes the focus
        if (HWND pane = GetWindow(w, GW_CHILD)) SetFocus(pane);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

LRESULT CALLBACK ReceiverProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m >= MsgConvertKey1 && m <= MsgConvertKey3) {
        g_posted.push_back({m, wp, lp});
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

HWND CreateWindowOfClass(const wchar_t* cls, WNDPROC proc, const wchar_t* title, DWORD style, HWND parent) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = cls;
    RegisterClassW(&wc);  // fails harmlessly when already registered
    return CreateWindowExW(0, cls, title, style, 100, 100, 400, 300, parent, nullptr, wc.hInstance, nullptr);
}

void PumpMainThread() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Uninstalls the hook from the editor's thread as soon as a message sent to
// that thread waits, without answering it first.
struct UninstallRequest {
    HANDLE done;
    bool hookCallWaited = false;
    int result = -1;
};

void UninstallWhenAsked(UninstallRequest* request) {
    DWORD end = GetTickCount() + kWaitMs;
    while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) && GetTickCount() < end) Sleep(1);
    request->hookCallWaited = (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0;
    request->result = YX_UninstallHook();
    SetEvent(request->done);
}

// The stand-in editor: a top-level frame with a child pane holding the focus,
// run by a thread of its own as another program's window would be.
struct Editor {
    HANDLE thread = nullptr;
    DWORD threadId = 0;
    HWND frame = nullptr;
    HWND pane = nullptr;
    HANDLE created = nullptr;

    static DWORD WINAPI Main(void* param) {
        auto* e = static_cast<Editor*>(param);
        e->frame = CreateWindowOfClass(L"YomixHookTestFrame", FrameProc, kEditorTitle, WS_OVERLAPPEDWINDOW, nullptr);
        if (e->frame) {
            e->pane = CreateWindowOfClass(L"YomixHookTestPane", PaneProc, L"", WS_CHILD | WS_VISIBLE, e->frame);
            ShowWindow(e->frame, SW_SHOWNORMAL);
            SetFocus(e->pane);
        }
        SetEvent(e->created);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.message == kStopEditor) break;
            if (msg.message == kUninstallWhenAsked) UninstallWhenAsked(reinterpret_cast<UninstallRequest*>(msg.lParam));
            DispatchMessageW(&msg);
        }
        if (e->frame) DestroyWindow(e->frame);
        return 0;
    }

    bool Start() {
        created = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread = CreateThread(nullptr, 0, Main, this, 0, &threadId);
        if (!thread) return false;
        WaitForSingleObject(created, kWaitMs);
        return frame && pane;
    }

    void Stop() {
        if (!thread) return;
        PostThreadMessageW(threadId, kStopEditor, 0, 0);
        // Keep this thread answering while the frame closes: its end may send
        // messages to windows of this thread.
        DWORD end = GetTickCount() + kWaitMs;
        while (MsgWaitForMultipleObjects(1, &thread, FALSE, kWaitMs, QS_ALLINPUT) == WAIT_OBJECT_0 + 1 &&
               GetTickCount() < end)
            PumpMainThread();
        CloseHandle(thread);
        CloseHandle(created);
        thread = nullptr;
    }
};

void SetSharedTitle(SharedBlock& block, const wchar_t* title, int32_t matchType) {
    std::string sjis;
    ASSERT_TRUE(Utf16ToSjis(reinterpret_cast<const char16_t*>(title), sjis));
    std::memset(block.title, 0, sizeof block.title);
    std::memcpy(block.title, sjis.data(), sjis.size() < SharedTitleSize ? sjis.size() : SharedTitleSize - 1);
    block.matchType = matchType;
}

uint32_t ToShared(HWND h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }

// A key press as the user makes it: modifiers down, the key, modifiers up.
struct Press {
    uint8_t modifiers;  // KeyMod* bits
    WORD vk;
    bool extended;
    int repeats;  // extra key-downs while held
};

INPUT KeyInput(WORD vk, bool up, bool extended) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    return in;
}

std::vector<INPUT> PressInputs(const Press& p) {
    const struct {
        uint8_t bit;
        WORD vk;
    } mods[] = {{KeyModShift, VK_SHIFT}, {KeyModCtrl, VK_CONTROL}, {KeyModAlt, VK_MENU}};
    std::vector<INPUT> inputs;
    for (const auto& m : mods)
        if (p.modifiers & m.bit) inputs.push_back(KeyInput(m.vk, false, false));
    for (int i = 0; i <= p.repeats; ++i) inputs.push_back(KeyInput(p.vk, false, p.extended));
    inputs.push_back(KeyInput(p.vk, true, p.extended));
    for (const auto& m : mods)
        if (p.modifiers & m.bit) inputs.push_back(KeyInput(m.vk, true, false));
    return inputs;
}

bool SentinelSeen() {
    std::lock_guard<std::mutex> lock(g_keysLock);
    for (const KeySeen& k : g_keys)
        if (k.message == WM_KEYUP && k.vk == kSentinel) return true;
    return false;
}

// The keys the editor got of one virtual key, or all of them for 0.
std::vector<KeySeen> KeysOf(WPARAM vk) {
    std::lock_guard<std::mutex> lock(g_keysLock);
    std::vector<KeySeen> found;
    for (const KeySeen& k : g_keys)
        if (vk == 0 || k.vk == vk) found.push_back(k);
    return found;
}

class HookTest : public testing::Test {
protected:
    // The windows are made once for the whole run and closed by
    // HookEnvironment: hiding a foreground window costs Wine about two
    // seconds when no window manager runs.
    static void SetUpTestSuite() {
        block = YX_GetSharedData();
        if (!editor.thread) editorStarted = editor.Start();
        if (!receiver) receiver = CreateWindowOfClass(L"YomixHookTestReceiver", ReceiverProc, L"", WS_OVERLAPPED, nullptr);
    }

public:
    static void CloseWindows() {
        YX_UninstallHook();
        editor.Stop();
        if (receiver) DestroyWindow(receiver);
        receiver = nullptr;
    }

protected:
    void SetUp() override {
        ASSERT_NE(block, nullptr);
        ASSERT_TRUE(editorStarted);
        ASSERT_NE(receiver, nullptr);
        SetEditorTitle(kEditorTitle);
        FillBlock();
        ASSERT_TRUE(BringEditorForward()) << "the editor window could not be made the foreground window";
        ASSERT_EQ(YX_InstallHook(), 1);
    }

    void TearDown() override { EXPECT_EQ(YX_UninstallHook(), 1); }

    static void FillBlock() {
        std::memset(block, 0, sizeof *block);
        block->mainWindow = ToShared(receiver);
        block->messages[0] = MsgConvertKey1;
        block->messages[1] = MsgConvertKey2;
        block->messages[2] = MsgConvertKey3;
        SetSharedTitle(*block, L" - メモ帳", MatchSuffix);
        block->hotKey = {VK_F12, 0};
        block->hotKey2 = {VK_F12, KeyModShift};
        block->hotKey3 = {VK_F11, KeyModAlt};
        block->ready = 1;
    }

    static void SetEditorTitle(const wchar_t* title) { SetWindowTextW(editor.frame, title); }

    static bool BringEditorForward() {
        DWORD end = GetTickCount() + kWaitMs;
        while (GetTickCount() < end) {
            if (GetForegroundWindow() == editor.frame) return true;
            SetForegroundWindow(editor.frame);
            Sleep(20);
        }
        return false;
    }

    static bool EditorListed() {
        for (uint32_t i = 0; i < SharedTableSize; ++i)
            if (block->owners[i] == ToShared(editor.frame)) return true;
        return false;
    }

    // What the program does when a request ends: the editor's entry goes.
    static void EndRequest() {
        for (uint32_t i = 0; i < SharedTableSize; ++i)
            if (block->owners[i] == ToShared(editor.frame)) {
                block->owners[i] = 0;
                break;
            }
    }

    static void WaitForSentinel() {
        DWORD end = GetTickCount() + kWaitMs;
        while (!SentinelSeen() && GetTickCount() < end) {
            PumpMainThread();
            Sleep(5);
        }
        ASSERT_TRUE(SentinelSeen()) << "the editor never received the keys";
        PumpMainThread();
    }

    // Sends the press and then a plain sentinel key. While the editor is
    // listed as converting, the hook holds the keys typed into it back: a
    // press that starts a request is followed by the request's end (the
    // owner table as it was is kept in ownersSeen), unless keepOpen, which
    // returns with the sentinel held back. Otherwise it returns once the
    // editor has the sentinel: by then every message the press caused has
    // been posted.
    static void Send(const Press& press, bool keepOpen = false) {
        {
            std::lock_guard<std::mutex> lock(g_keysLock);
            g_keys.clear();
        }
        PumpMainThread();  // nothing left over from before counts
        g_posted.clear();
        std::memcpy(ownersSeen, block->owners, sizeof ownersSeen);
        std::vector<INPUT> inputs = PressInputs(press);
        inputs.push_back(KeyInput(kSentinel, false, false));
        inputs.push_back(KeyInput(kSentinel, true, false));
        ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
        DWORD end = GetTickCount() + kWaitMs;
        while (!SentinelSeen() && GetTickCount() < end) {
            PumpMainThread();
            if (EditorListed()) {
                // Every event of the press has reached the hook by now.
                Sleep(200);
                PumpMainThread();
                std::memcpy(ownersSeen, block->owners, sizeof ownersSeen);
                if (keepOpen) {
                    EXPECT_FALSE(SentinelSeen()) << "a key typed during a conversion reached the editor";
                    return;
                }
                EndRequest();
            }
            Sleep(5);
        }
        ASSERT_TRUE(SentinelSeen()) << "the editor never received the keys";
        PumpMainThread();
    }

    static void ExpectPostedOnce(UINT message) {
        ASSERT_EQ(g_posted.size(), 1u);
        EXPECT_EQ(g_posted[0].message, message);
        EXPECT_EQ(g_posted[0].wParam, reinterpret_cast<WPARAM>(editor.pane));
        EXPECT_EQ(g_posted[0].lParam, reinterpret_cast<LPARAM>(editor.frame));
    }

    static inline SharedBlock* block = nullptr;
    static inline uint32_t ownersSeen[SharedTableSize] = {};
    static inline Editor editor;
    static inline bool editorStarted = false;
    static inline HWND receiver = nullptr;
};

class HookEnvironment : public testing::Environment {
    void TearDown() override { HookTest::CloseWindows(); }
};
testing::Environment* const g_hookEnvironment = testing::AddGlobalTestEnvironment(new HookEnvironment);

const Press kF12{0, VK_F12, false, 0};
const Press kShiftF12{KeyModShift, VK_F12, false, 0};

// One press against one configuration: either it is a conversion key, posts
// its message and the editor never sees the key, or nothing is posted and the
// editor gets the key-down and key-up unchanged.
struct PressCase {
    const char* name;
    void (*configure)(SharedBlock&);
    Press press;
    UINT posts;  // 0: nothing
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class HookPressTest : public HookTest, public testing::WithParamInterface<PressCase> {};

TEST_P(HookPressTest, PostsOrPassesThrough) {
    const PressCase& c = GetParam();
    if (c.configure) c.configure(*block);
    Send(c.press);
    std::vector<KeySeen> seen = KeysOf(c.press.vk);
    if (c.posts) {
        ExpectPostedOnce(c.posts);
        EXPECT_TRUE(seen.empty()) << "the editor saw the conversion key";
        EXPECT_EQ(ownersSeen[0], ToShared(editor.frame));
    } else {
        EXPECT_TRUE(g_posted.empty());
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_TRUE(seen[0].message == WM_KEYDOWN || seen[0].message == WM_SYSKEYDOWN);
        EXPECT_TRUE(seen[1].message == WM_KEYUP || seen[1].message == WM_SYSKEYUP);
        UINT scan = MapVirtualKeyW(c.press.vk, MAPVK_VK_TO_VSC);
        for (const KeySeen& k : seen) {
            EXPECT_EQ((k.lParam >> 16) & 0xFF, static_cast<LPARAM>(scan));
            EXPECT_EQ((k.lParam >> 24 & 1) != 0, c.press.extended);
        }
        EXPECT_EQ(block->owners[0], 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hook, HookPressTest,
    testing::Values(
        PressCase{"Key1", nullptr, kF12, MsgConvertKey1},
        PressCase{"Key2Unused", nullptr, kShiftF12, 0},
        PressCase{"Key2InUse", [](SharedBlock& b) { b.useHotKey2 = 1; }, kShiftF12, MsgConvertKey2},
        PressCase{"Key3WithAlt", [](SharedBlock& b) { b.useHotKey3 = 1; }, {KeyModAlt, VK_F11, false, 0},
                  MsgConvertKey3},
        PressCase{"Key3WithAltUnused", nullptr, {KeyModAlt, VK_F11, false, 0}, 0},
        PressCase{"CtrlIsNotAModifierOfKey1", nullptr, {KeyModCtrl, VK_F12, false, 0}, 0},
        PressCase{"ShiftCtrlIsNotKey2", [](SharedBlock& b) { b.useHotKey2 = 1; },
                  {KeyModShift | KeyModCtrl, VK_F12, false, 0}, 0},
        PressCase{"OtherKey", nullptr, {0, 'A', false, 0}, 0},
        PressCase{"OtherKeyWithShift", nullptr, {KeyModShift, 'A', false, 0}, 0},
        PressCase{"NotReady", [](SharedBlock& b) { b.ready = 0; }, kF12, 0},
        PressCase{"ReadyMustBeOne", [](SharedBlock& b) { b.ready = 2; }, kF12, 0},
        PressCase{"EmptyTitleMatchesNothing", [](SharedBlock& b) { b.title[0] = 0; }, kF12, 0},
        PressCase{"TitleIsOnlyASuffix", [](SharedBlock& b) { b.matchType = MatchExact; }, kF12, 0},
        PressCase{"ExactTitle",
                  [](SharedBlock& b) { SetSharedTitle(b, kEditorTitle, MatchExact); }, kF12, MsgConvertKey1},
        PressCase{"PrefixTitle", [](SharedBlock& b) { SetSharedTitle(b, L"テスト", MatchPrefix); }, kF12,
                  MsgConvertKey1},
        PressCase{"PrefixMissing", [](SharedBlock& b) { SetSharedTitle(b, L"メモ帳", MatchPrefix); }, kF12, 0},
        PressCase{"PartialTitle", [](SharedBlock& b) { SetSharedTitle(b, L"ト - メ", MatchPartial); }, kF12,
                  MsgConvertKey1},
        PressCase{"ExtendedKey", [](SharedBlock& b) { b.hotKey = {VK_HOME, KeyModExtended}; },
                  {0, VK_HOME, true, 0}, MsgConvertKey1},
        PressCase{"KeypadVariantOfExtendedKey", [](SharedBlock& b) { b.hotKey = {VK_HOME, KeyModExtended}; },
                  {0, VK_HOME, false, 0}, 0},
        PressCase{"NoKeySet", [](SharedBlock& b) { b.hotKey = {0, 0}; }, kF12, 0}),
    [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

// The user holds Alt, presses and releases the conversion key, then lets go
// of Alt: the editor must not take that for a lone Alt tap and open its menu.
TEST_F(HookTest, AltConversionKeyOpensNoMenu) {
    block->useHotKey3 = 1;  // Alt+F11
    g_paneKeysToDefault = true;
    struct Restore {
        ~Restore() { g_paneKeysToDefault = false; }
    } restore;

    g_menuRequests = 0;
    Send({0, VK_MENU, false, 0});
    EXPECT_GE(g_menuRequests.load(), 1) << "a lone Alt tap should ask for the menu; the check would prove nothing";

    g_menuRequests = 0;
    {
        std::lock_guard<std::mutex> lock(g_keysLock);
        g_keys.clear();
    }
    PumpMainThread();
    g_posted.clear();
    std::vector<INPUT> pressed = {KeyInput(VK_MENU, false, false), KeyInput(VK_F11, false, false),
                                  KeyInput(VK_F11, true, false)};
    ASSERT_EQ(SendInput(3, pressed.data(), sizeof(INPUT)), 3u);
    DWORD end = GetTickCount() + kWaitMs;
    while (g_posted.empty() && GetTickCount() < end) {
        PumpMainThread();
        Sleep(5);
    }
    EndRequest();
    std::vector<INPUT> released = {KeyInput(VK_MENU, true, false), KeyInput(kSentinel, false, false),
                                   KeyInput(kSentinel, true, false)};
    ASSERT_EQ(SendInput(3, released.data(), sizeof(INPUT)), 3u);
    while (!SentinelSeen() && GetTickCount() < end) {
        PumpMainThread();
        Sleep(5);
    }
    ASSERT_TRUE(SentinelSeen());
    ExpectPostedOnce(MsgConvertKey3);
    EXPECT_TRUE(KeysOf(VK_F11).empty());
    EXPECT_EQ(g_menuRequests.load(), 0);
}

TEST_F(HookTest, AnotherWindowTitlePassesTheKey) {
    SetEditorTitle(L"無題 - 別のエディタ");
    Send(kF12);
    EXPECT_TRUE(g_posted.empty());
    EXPECT_EQ(KeysOf(VK_F12).size(), 2u);
}

void FillOwnerTable(SharedBlock& block) {
    for (uint32_t i = 0; i < SharedTableSize; ++i) block.owners[i] = 0x1000 + i;
}

// With a full owner table nothing but the press itself holds back repeats.
TEST_F(HookTest, HeldKeyPostsOncePerPress) {
    for (bool fullTable : {false, true}) {
        SCOPED_TRACE(fullTable ? "full owner table" : "free owner table");
        std::memset(block->owners, 0, sizeof block->owners);
        if (fullTable) FillOwnerTable(*block);
        Send({0, VK_F12, false, 4});
        ExpectPostedOnce(MsgConvertKey1);
        EXPECT_TRUE(KeysOf(VK_F12).empty()) << "a repeated key-down reached the editor";
    }
}

TEST_F(HookTest, OpenRequestHoldsBackTheNextUntilCleared) {
    Send(kF12, true);
    ExpectPostedOnce(MsgConvertKey1);
    ASSERT_EQ(block->owners[0], ToShared(editor.frame));

    Send(kF12, true);
    EXPECT_TRUE(g_posted.empty());
    EXPECT_TRUE(KeysOf(VK_F12).empty()) << "a held-back key must still be kept from the editor";

    EndRequest();
    WaitForSentinel();
    EXPECT_TRUE(KeysOf(VK_F12).empty()) << "the ignored conversion key came back";
    Send(kF12);
    ExpectPostedOnce(MsgConvertKey1);
}

TEST_F(HookTest, WindowListedInALaterSlotIsHeldBack) {
    block->owners[0] = 0x1234;
    block->owners[7] = ToShared(editor.frame);
    Send(kF12, true);
    EXPECT_TRUE(g_posted.empty());
    EXPECT_EQ(block->owners[0], 0x1234u);
    EndRequest();
    WaitForSentinel();
}

TEST_F(HookTest, RequestTakesTheFirstFreeSlot) {
    block->owners[0] = 0x1234;
    Send(kF12);
    ExpectPostedOnce(MsgConvertKey1);
    EXPECT_EQ(ownersSeen[1], ToShared(editor.frame));
}

// Keys typed into the editor while its conversion runs arrive once it is
// over, in their order and with the modifiers pressed and released among
// them; a conversion key among them is ignored.
TEST_F(HookTest, KeysTypedDuringAConversionArriveAfterIt) {
    Send(kF12, true);  // its sentinel is held back, and comes first
    ExpectPostedOnce(MsgConvertKey1);
    g_posted.clear();
    std::vector<INPUT> typed;
    for (const Press& p : {Press{KeyModShift, 'A', false, 0}, Press{KeyModCtrl, 'X', false, 0}, Press{0, 'B', false, 0},
                           kF12, Press{0, kSentinel, false, 0}}) {
        std::vector<INPUT> inputs = PressInputs(p);
        typed.insert(typed.end(), inputs.begin(), inputs.end());
    }
    ASSERT_EQ(SendInput(static_cast<UINT>(typed.size()), typed.data(), sizeof(INPUT)), typed.size());
    Sleep(300);
    PumpMainThread();
    {
        std::lock_guard<std::mutex> lock(g_keysLock);
        EXPECT_TRUE(g_keys.empty()) << "a key reached the editor during the conversion";
    }
    EXPECT_TRUE(g_posted.empty()) << "a conversion key started a second request";

    EndRequest();
    // Both sentinels: the one of the press that started the request, then the last key typed.
    DWORD end = GetTickCount() + kWaitMs;
    while (KeysOf(kSentinel).size() < 4 && GetTickCount() < end) Sleep(5);
    std::vector<std::pair<WPARAM, bool>> downs;  // key and whether it came up
    std::vector<KeySeen> letters;
    for (const KeySeen& k : KeysOf(0)) {
        if (k.message == WM_KEYDOWN || k.message == WM_KEYUP) downs.push_back({k.vk, k.message == WM_KEYUP});
        if (k.message == WM_KEYDOWN && (k.vk == 'A' || k.vk == 'X' || k.vk == 'B')) letters.push_back(k);
    }
    const std::vector<std::pair<WPARAM, bool>> expected = {
        {kSentinel, false}, {kSentinel, true}, {VK_SHIFT, false},   {'A', false},      {'A', true},
        {VK_SHIFT, true},   {VK_CONTROL, false}, {'X', false},      {'X', true},       {VK_CONTROL, true},
        {'B', false},       {'B', true},       {kSentinel, false}, {kSentinel, true}};
    EXPECT_EQ(downs, expected);
    ASSERT_EQ(letters.size(), 3u);
    EXPECT_TRUE(letters[0].shift && !letters[0].ctrl);
    EXPECT_TRUE(letters[1].ctrl && !letters[1].shift);
    EXPECT_TRUE(!letters[2].ctrl && !letters[2].shift);
    EXPECT_TRUE(KeysOf(VK_F12).empty());
}

// The hook's end lets go of what it was keeping.
TEST_F(HookTest, UninstallDeliversHeldKeys) {
    Send(kF12, true);
    ExpectPostedOnce(MsgConvertKey1);
    EXPECT_EQ(YX_UninstallHook(), 1);
    WaitForSentinel();
    EndRequest();
    ASSERT_EQ(YX_InstallHook(), 1);
}

TEST_F(HookTest, FullOwnerTableStillPosts) {
    FillOwnerTable(*block);
    Send(kF12);
    ExpectPostedOnce(MsgConvertKey1);
    for (uint32_t i = 0; i < SharedTableSize; ++i) EXPECT_EQ(block->owners[i], 0x1000 + i);
}

TEST_F(HookTest, FailedPostLeavesNoOwnerBehind) {
    HWND gone = CreateWindowOfClass(L"YomixHookTestReceiver", ReceiverProc, L"", WS_OVERLAPPED, nullptr);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    block->mainWindow = ToShared(gone);
    Send(kF12);
    EXPECT_TRUE(g_posted.empty());
    EXPECT_EQ(block->owners[0], 0u) << "nothing would ever clear this entry";

    block->mainWindow = ToShared(receiver);
    Send(kF12);
    ExpectPostedOnce(MsgConvertKey1);
}

TEST_F(HookTest, InstallingTwiceKeepsOneHook) {
    EXPECT_EQ(YX_InstallHook(), 1);
    Send(kF12);
    ExpectPostedOnce(MsgConvertKey1);
}

TEST_F(HookTest, UninstallStopsEverything) {
    EXPECT_EQ(YX_UninstallHook(), 1);
    EXPECT_EQ(YX_UninstallHook(), 1);
    block->useHotKey2 = 1;
    for (const Press& press : {kF12, kShiftF12}) {
        Send(press);
        EXPECT_TRUE(g_posted.empty());
        EXPECT_EQ(KeysOf(VK_F12).size(), 2u);
    }
    EXPECT_EQ(block->owners[0], 0u);

    ASSERT_EQ(YX_InstallHook(), 1);  // and it comes back
    Send(kF12);
    ExpectPostedOnce(MsgConvertKey1);
}

// A hook call in progress reads the title of the editor's frame, a window
// of the editor's thread; that thread uninstalls the hook meanwhile.
TEST_F(HookTest, UninstallAnswersAHookCallThatWaitsOnTheCaller) {
    UninstallRequest request{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    ASSERT_NE(request.done, nullptr);
    ASSERT_TRUE(PostThreadMessageW(editor.threadId, kUninstallWhenAsked, 0, reinterpret_cast<LPARAM>(&request)));
    std::vector<INPUT> inputs = PressInputs(kF12);
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
    if (WaitForSingleObject(request.done, 4 * kWaitMs) != WAIT_OBJECT_0) {
        // Both threads wait on each other for good; nothing after this can run.
        fprintf(stderr, "YX_UninstallHook hung while a hook call waited on its caller\n");
        fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    CloseHandle(request.done);
    EXPECT_TRUE(request.hookCallWaited) << "the hook never asked the editor's thread for the title";
    EXPECT_EQ(request.result, 1);
    g_posted.clear();
    PumpMainThread();
    ExpectPostedOnce(MsgConvertKey1);  // the call that waited was answered and finished
}

}  // namespace
