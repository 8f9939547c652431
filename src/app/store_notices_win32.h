// What the program tells the user about the dictionary besides its message
// boxes: a short notice in a balloon from the tray icon (rows kept beyond the
// limit, the first eviction of a run, conflicts with another program, a save
// put right, a save in the background that failed, an unreadable limit).
// Notices may come from any thread; before the icon is there they wait and
// come together once it is.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "dict/entry_store.h"

// Whether an eviction was told already in this run: only the first one is.
struct NoticeRun {
    bool evictionTold = false;
};

// The words of a store notice; empty when it is not to be shown (an eviction
// after the first). maxDataSave is the limit the store keeps.
std::wstring StoreNoticeText(const StoreNotice& notice, unsigned maxDataSave, NoticeRun& run);
// A MaxDataSave in the INI file that is no number; text is its value (Shift-JIS).
std::wstring UnreadableLimitText(std::string_view text);
// A save in the background failed (failure: the store's own words, Shift-JIS).
std::wstring BackgroundSaveFailedText(std::string_view failure);

// Shows a notice, from any thread: at once on the main window's thread once
// the tray icon is there, else posted there or kept until then.
void ShowNotice(const std::wstring& text);
// The icon is there now (main thread): what waited is shown, in one balloon.
void ShowWaitingNotices();

// The main window's handling of a posted notice (MsgShowNotice).
enum : UINT { MsgShowNotice = WM_APP + 0x41 };
void HandleShowNotice();
