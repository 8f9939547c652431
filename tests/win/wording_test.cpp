// The program's wording across its windows: every label of a field and every
// check box of every dialog has an access key, the filter asks in Japanese,
// menu items that open a dialog end in "...", and the menus write their
// shortcut keys the way the key fields and the key chooser do.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "res/filter_dialog_ids.h"
#include "res/resource.h"
#include "res/ruby_dialog_ids.h"
#include "settings/key_chooser_win32.h"
#include "shell_test_support.h"
#include "text/codepage.h"
#include "text/wintext_win32.h"

namespace {

INT_PTR CALLBACK QuietDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }
LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// For the failure messages.
std::string Utf8(const std::wstring& text) {
    std::string out;
    Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()), out);
    return out;
}

// Whether a label shows its whole text on one line, access key included.
bool FitsOnOneLine(HWND label, std::wstring text) {
    for (size_t at = text.find(L'&'); at != std::wstring::npos; at = text.find(L'&', at + 1)) text.erase(at, 1);
    RECT client;
    GetClientRect(label, &client);
    return shelltest::TextWidth(label, text) <= client.right;
}

bool HasAccessKey(const std::wstring& text) {
    for (size_t at = text.find(L'&'); at != std::wstring::npos; at = text.find(L'&', at + 2))
        if (at + 1 < text.size() && text[at + 1] != L'&') return true;
    return false;
}

// A dialog template made from the resources with a procedure that does
// nothing, inside a window of its own for the pages, which are child dialogs.
class Template {
public:
    explicit Template(int id) : host_(PlainProc, WS_OVERLAPPEDWINDOW, 0, 0, 600, 500) {
        dialog_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), host_.get(), QuietDialog, 0);
    }
    ~Template() {
        if (dialog_) DestroyWindow(dialog_);
    }
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;
    HWND get() const { return dialog_; }

private:
    shelltest::TestWindow host_;
    HWND dialog_ = nullptr;
};

TEST(Wording, EveryLabelOfAFieldAndEveryCheckBoxHasAnAccessKey) {
    const int dialogs[] = {IDD_ABOUT, IDD_FILTER, IDD_RUBY_INPUT, IDD_SETTINGS_KEYS, IDD_SETTINGS_EDITOR,
                           IDD_KEY_CHOOSER};
    for (int id : dialogs) {
        Template dialog(id);
        ASSERT_TRUE(dialog.get()) << id;
        int labels = 0;
        for (HWND child = GetWindow(dialog.get(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            std::wstring text = GetWindowTextWide(child);
            LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
            if (text.empty()) continue;
            if (ClassOf(child) == L"Static") {
                // A label names the field that follows it; a text followed by
                // no field only explains.
                HWND next = GetWindow(child, GW_HWNDNEXT);
                if ((style & SS_TYPEMASK) == SS_ICON || !next || ClassOf(next) == L"Static" ||
                    !(GetWindowLongPtrW(next, GWL_STYLE) & WS_TABSTOP))
                    continue;
                ++labels;
                EXPECT_TRUE(HasAccessKey(text)) << "dialog " << id << ": " << Utf8(text);
                // A label cut off at its end would hide the key.
                EXPECT_TRUE(FitsOnOneLine(child, text)) << "dialog " << id << ": " << Utf8(text);
            } else if (ClassOf(child) == L"Button" && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
                EXPECT_TRUE(HasAccessKey(text)) << "dialog " << id << ": " << Utf8(text);
            }
        }
        if (id != IDD_ABOUT && id != IDD_FILTER) {
            EXPECT_GT(labels, 0) << "dialog " << id;
        }
    }
}

TEST(Wording, TheFilterAsksWithOrWithoutEachFlagInJapanese) {
    Template filter(IDD_FILTER);
    ASSERT_TRUE(filter.get());
    for (int id : {IDC_FILTER_DIRECT_YES, IDC_FILTER_EVERY_TIME_YES})
        EXPECT_EQ(GetWindowTextWide(GetDlgItem(filter.get(), id)), L"する") << id;
    for (int id : {IDC_FILTER_DIRECT_NO, IDC_FILTER_EVERY_TIME_NO})
        EXPECT_EQ(GetWindowTextWide(GetDlgItem(filter.get(), id)), L"しない") << id;
}

std::wstring MenuItemText(HMENU menu, int position) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
    return text;
}

// Every item of the menu and its popups, as command and text.
void CollectItems(HMENU menu, std::vector<std::pair<UINT, std::wstring>>& items) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU popup = GetSubMenu(menu, i)) {
            CollectItems(popup, items);
        } else if (!(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR)) {
            items.emplace_back(GetMenuItemID(menu, i), MenuItemText(menu, i));
        }
    }
}

std::vector<std::pair<UINT, std::wstring>> MenuItems(int menuId) {
    std::vector<std::pair<UINT, std::wstring>> items;
    HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(menuId));
    if (!menu) return items;
    CollectItems(menu, items);
    DestroyMenu(menu);
    return items;
}

TEST(Wording, ItemsThatOpenADialogEndInDots) {
    const UINT openDialogs[] = {IDM_NEW_DATA_FILE, IDM_OPEN_DATA_FILE, IDM_ADD_ENTRY, IDM_CHANGE_ENTRY,
                                IDM_FILTER,        IDM_SETTINGS,       IDM_ABOUT,        IDM_IMPORT_RUBIES,
                                IDM_EXPORT_DICTIONARY};
    for (int menu : {IDR_MAIN_MENU, IDR_TRAY_MENU}) {
        for (const auto& [command, text] : MenuItems(menu)) {
            bool opens = std::find(std::begin(openDialogs), std::end(openDialogs), command) != std::end(openDialogs);
            std::wstring label = text.substr(0, text.find(L'\t'));
            EXPECT_EQ(label.size() >= 3 && label.compare(label.size() - 3, 3, L"...") == 0, opens)
                << "menu " << menu << ": " << Utf8(text);
        }
    }
}

TEST(Wording, MenusWriteShortcutsAsTheKeyChooserNamesKeys) {
    std::vector<std::wstring> names;
    const KeyNameTable& table = KeyNames();
    for (size_t i = 0; i < table.count; ++i) names.push_back(ToWide(table.entries[i].name));
    ASSERT_FALSE(names.empty());
    int shortcuts = 0;
    for (const auto& [command, text] : MenuItems(IDR_MAIN_MENU)) {
        size_t tab = text.find(L'\t');
        if (tab == std::wstring::npos) continue;
        ++shortcuts;
        std::wstring keys = text.substr(tab + 1);
        // "Ctrl+", "Alt+" and "Shift+" before the key's name, without spaces.
        for (const wchar_t* modifier : {L"Ctrl+", L"Alt+", L"Shift+"})
            if (keys.rfind(modifier, 0) == 0) keys.erase(0, std::wcslen(modifier));
        EXPECT_NE(std::find(names.begin(), names.end(), keys), names.end()) << Utf8(text) << " [" << Utf8(keys) << "]";
    }
    EXPECT_GE(shortcuts, 7);
}

}  // namespace
