/*
 * Repeats the caller's write until it succeeds or the user declines another try, rebuilding the
 * message from the latest failure.
 */
#include "base/ini_write_win32.h"

#include <string>

#include "base/filesys.h"
#include "text/wintext_win32.h"

bool WriteIniOrAsk(HWND owner, std::string_view iniPath, const std::function<bool()>& write) {
    for (;;) {
        // Cleared before each attempt, so that the reason shown cannot be an error left by some
        // earlier call.
        SetSysLastError(0);
        if (write()) return true;
        // The program's message first, then why: the holder, or the system's reason.
        std::wstring text = L"\"" + ToWide(iniPath) + L"\"に設定を保存できませんでした。";
        if (SysFileHeldOpen(iniPath))
            text += L"\nほかのプログラムがこのファイルを開いています。そのプログラムで閉じてから再試行してください。";
        else if (std::string reason = SysErrorText(SysLastError()); !reason.empty())
            text += L"\n" + ToWide(reason);
        if (MessageBoxW(owner, text.c_str(), L"Yomix", MB_RETRYCANCEL | MB_ICONWARNING) != IDRETRY) return false;
    }
}
