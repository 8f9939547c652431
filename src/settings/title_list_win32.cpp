/*
 * Walks the top-level windows with EnumWindows, whose callback receives the Collect on the
 * caller's stack through its LPARAM and gathers the cut, unique titles there.
 */
#include "settings/title_list_win32.h"

#include "settings/title_list.h"
#include "text/wintext_win32.h"

namespace {

struct Collect {
    int matchIndex;
    HWND skip1, skip2;
    std::vector<std::string> titles;
};

BOOL CALLBACK CollectTitle(HWND window, LPARAM param) {
    auto* collect = reinterpret_cast<Collect*>(param);
    // TRUE tells EnumWindows to go on, so a skipped window does not end the walk.
    if (window == collect->skip1 || window == collect->skip2 || !IsWindowVisible(window)) return TRUE;
    if (GetWindowTextLengthW(window) <= 0) return TRUE;
    // A title that changed since its length was asked for gives what is read.
    std::string title = GetWindowTextSjis(window);
    if (!title.empty()) AddUniqueTitle(collect->titles, ListedTitle(title, collect->matchIndex));
    return TRUE;
}

}  // namespace

std::vector<std::string> OpenWindowTitles(int matchIndex, HWND skip1, HWND skip2) {
    Collect collect{matchIndex, skip1, skip2, {}};
    EnumWindows(CollectTitle, reinterpret_cast<LPARAM>(&collect));
    // A member of a local is not moved implicitly on return, so without std::move the list would
    // be copied.
    return std::move(collect.titles);
}
