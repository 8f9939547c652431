#include "app/store_notices_win32.h"

#include <mutex>
#include <vector>

#include "app/tray_win32.h"
#include "base/app_state_win32.h"
#include "dict/data_file.h"
#include "text/wintext_win32.h"

namespace {

// A balloon holds 255 characters.
constexpr size_t kBalloonChars = 255;
// Keys named in one notice; the rest are counted.
constexpr size_t kKeysNamed = 5;

std::wstring FileNameOf(const std::string& path) { return ToWide(path.substr(DataFileFolderLength(path))); }

std::wstring KeyList(const std::vector<std::string>& keys) {
    std::wstring list;
    for (size_t i = 0; i < keys.size() && i < kKeysNamed; ++i) {
        if (i > 0) list += L"、";
        list += L"「" + ToWide(keys[i]) + L"」";
    }
    if (keys.size() > kKeysNamed) list += L" ほか " + std::to_wstring(keys.size() - kKeysNamed) + L" 語";
    return list;
}

std::mutex g_mutex;
std::vector<std::wstring> g_waiting;  // notices not shown yet
bool g_iconReady = false;
bool g_posted = false;

bool OnMainThread() {
    return g_app.mainWindow && GetWindowThreadProcessId(g_app.mainWindow, nullptr) == GetCurrentThreadId();
}

// On the main window's thread: everything that waited, in one balloon.
void ShowWaiting() {
    std::wstring text;
    {
        std::lock_guard<std::mutex> hold(g_mutex);
        g_posted = false;
        for (const std::wstring& notice : g_waiting) text += (text.empty() ? L"" : L"\n") + notice;
        g_waiting.clear();
    }
    if (text.empty()) return;
    if (text.size() > kBalloonChars) text = text.substr(0, kBalloonChars - 1) + L"…";
    ShowTrayNotice(text.c_str());
}

}  // namespace

std::wstring StoreNoticeText(const StoreNotice& notice, unsigned maxDataSave, NoticeRun& run) {
    const std::wstring limit = std::to_wstring(maxDataSave);
    switch (notice.kind) {
    case StoreNotice::RowsBeyondLimit:
        return L"「" + FileNameOf(notice.file) + L"」には、上限の MaxDataSave（" + limit + L" 語）を超える " +
               std::to_wstring(notice.count) +
               L" 語があります。読み込まずにファイルに残します。使うには Yomix.ini の MaxDataSave を大きくしてください"
               L"（30000 まで）。";
    case StoreNotice::Evicted:
        if (run.evictionTold || notice.keys.empty()) return std::wstring();
        run.evictionTold = true;
        return L"辞書が上限の MaxDataSave（" + limit + L" 語）に達したため、最も長く使われていない語「" +
               ToWide(notice.keys[0]) + L"」から順に捨てています。上限は Yomix.ini の MaxDataSave で変えられます"
               L"（30000 まで）。";
    case StoreNotice::Conflicts: {
        std::wstring text = L"ほかのプログラムも同じ語を変更していたため、新しいほうの変更を残しました。";
        if (!notice.theirKeys.empty()) text += L"\nほかのプログラムの変更: " + KeyList(notice.theirKeys);
        if (!notice.keys.empty()) text += L"\nYomix の変更: " + KeyList(notice.keys);
        return text;
    }
    case StoreNotice::Recovered:
        if (notice.count)
            return L"データファイルへの前回の保存が途中で止まっていました。データファイルを置き換えられないため、一時ファイル「" +
                   FileNameOf(notice.file) + L"」の内容を読み込みました。";
        return L"データファイルへの前回の保存が途中で止まっていたため、一時ファイル「" + FileNameOf(notice.file) +
               L"」から元に戻しました。";
    }
    return std::wstring();
}

std::wstring UnreadableLimitText(std::string_view text) {
    return L"Yomix.ini の MaxDataSave「" + ToWide(text) + L"」は数として読めないため、既定の 10000 を使います。";
}

std::wstring BackgroundSaveFailedText(std::string_view failure) {
    std::wstring text = ToWide(failure);
    for (size_t at; (at = text.find(L"\r\n")) != std::wstring::npos;) text.replace(at, 2, L"\n");
    return text + L"\nしばらくしてから、また終了するときに、もう一度保存します。";
}

void ShowNotice(const std::wstring& text) {
    if (text.empty()) return;
    bool now = false, post = false;
    {
        std::lock_guard<std::mutex> hold(g_mutex);
        g_waiting.push_back(text);
        if (g_iconReady) {
            now = OnMainThread();
            post = !now && !g_posted;
            g_posted = g_posted || post;
        }
    }
    if (now) ShowWaiting();
    if (post && !PostMessageW(g_app.mainWindow, MsgShowNotice, 0, 0)) {
        std::lock_guard<std::mutex> hold(g_mutex);
        g_posted = false;
    }
}

void ShowWaitingNotices() {
    {
        std::lock_guard<std::mutex> hold(g_mutex);
        g_iconReady = true;
    }
    ShowWaiting();
}

void HandleShowNotice() { ShowWaiting(); }
