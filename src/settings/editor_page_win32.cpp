// The text editor page (dialog 106): the editor window's title and how it
// is matched, how the selection is captured, and the editor's own keys.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <cstring>
#include <string>

#include "base/app_state_win32.h"
#include "hook/hook_match.h"
#include "res/settings_ids.h"
#include "base/text_limit_win32.h"
#include "settings/key_chooser_win32.h"
#include "settings/settings_page_win32.h"
#include "settings/sheet_state_win32.h"
#include "settings/title_list.h"
#include "settings/title_list_win32.h"
#include "text/wintext_win32.h"

namespace {

// The match list's items in MatchType order.
constexpr const wchar_t* kMatchItems[] = {L"完全一致", L"前方一致", L"後方一致", L"部分一致"};

// Each "..." button with the chooser's caption.
struct Chooser {
    int buttonId;
    const wchar_t* caption;
};
constexpr Chooser kChoosers[] = {
    {IDC_COPY_KEY_CHOOSE, L"コピーキー"},
    {IDC_CUT_KEY_CHOOSE, L"切り取りキー"},
    {IDC_PASTE_KEY_CHOOSE, L"貼り付けキー"},
    {IDC_UNDO_KEY_CHOOSE, L"アンドゥキー"},
    {IDC_SEL_WORD_KEY_CHOOSE, L"単語選択キー"},
};

constexpr int kKeyFields[] = {IDC_COPY_KEY, IDC_CUT_KEY, IDC_PASTE_KEY, IDC_UNDO_KEY, IDC_SEL_WORD_KEY};

// Copying needs the copy key; cutting needs the cut key and, to put the
// text back after a cancelled dialog, the undo key. Pasting is always used.
void ApplyCaptureRule(HWND page) {
    bool cut = IsChecked(page, IDC_CAPTURE_CUT);
    EnableDlgControl(page, IDC_COPY_KEY, !cut);
    EnableDlgControl(page, IDC_COPY_KEY_CHOOSE, !cut);
    EnableDlgControl(page, IDC_CUT_KEY, cut);
    EnableDlgControl(page, IDC_CUT_KEY_CHOOSE, cut);
    EnableDlgControl(page, IDC_UNDO_KEY, cut);
    EnableDlgControl(page, IDC_UNDO_KEY_CHOOSE, cut);
}

void Initialise(HWND page) {
    const SharedBlock& w = g_sheet.working;
    g_sheet.selWordField = GetDlgItem(page, IDC_SEL_WORD_KEY);
    g_sheet.selWordButton = GetDlgItem(page, IDC_SEL_WORD_KEY_CHOOSE);

    SetDlgItemTextSjis(page, IDC_TITLE, SharedTitle(w));
    for (const wchar_t* item : kMatchItems)
        SendDlgItemMessageW(page, IDC_MATCH_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    // A stored value outside the list selects nothing.
    SendDlgItemMessageW(page, IDC_MATCH_TYPE, CB_SETCURSEL, static_cast<WPARAM>(w.matchType), 0);
    CheckRadioButton(page, IDC_CAPTURE_COPY, IDC_CAPTURE_CUT,
                     g_sheet.getKeyString == 1 ? IDC_CAPTURE_CUT : IDC_CAPTURE_COPY);
    ApplyCaptureRule(page);

    SetKeyField(page, IDC_COPY_KEY, w.copyKey);
    SetKeyField(page, IDC_CUT_KEY, w.cutKey);
    SetKeyField(page, IDC_PASTE_KEY, w.pasteKey);
    SetKeyField(page, IDC_UNDO_KEY, w.undoKey);
    SetKeyField(page, IDC_SEL_WORD_KEY, w.selWordKey);
    EnableControl(g_sheet.selWordField, w.useHotKey3 != 0);
    EnableControl(g_sheet.selWordButton, w.useHotKey3 != 0);
}

int SelectedMatch(HWND page) { return static_cast<int>(SendDlgItemMessageW(page, IDC_MATCH_TYPE, CB_GETCURSEL, 0, 0)); }

// Rebuilt each time the list drops down, cut for the match choice on screen;
// what the user typed stays in the field.
void RefillTitleList(HWND page) {
    HWND combo = GetDlgItem(page, IDC_TITLE);
    std::string typed = GetDlgItemTextSjis(page, IDC_TITLE, ListedTitleMaxBytes);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const std::string& title : OpenWindowTitles(SelectedMatch(page), g_app.mainWindow, g_sheet.window))
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(title).c_str()));
    SetDlgItemTextSjis(page, IDC_TITLE, typed);
}

void HandleCommand(HWND page, int id, int code, HWND control) {
    switch (id) {
    case IDC_CAPTURE_COPY:
    case IDC_CAPTURE_CUT:
        if (code == BN_CLICKED) ApplyCaptureRule(page);
        return;
    case IDC_TITLE:
        if (code == CBN_EDITUPDATE) LimitText(control, ListedTitleMaxBytes);
        if (code == CBN_DROPDOWN) RefillTitleList(page);
        return;
    default: break;
    }
    for (int field : kKeyFields)
        if (id == field && code == EN_CHANGE) CheckKeyFieldName(control);
    for (const Chooser& chooser : kChoosers)
        if (id == chooser.buttonId && code == BN_CLICKED) ChooseKey(page, control, chooser.caption);
}

INT_PTR Apply(HWND page) {
    EditorPageValues v{};
    v.titleEmpty = GetWindowTextLengthW(GetDlgItem(page, IDC_TITLE)) <= 0;
    v.captureByCut = IsChecked(page, IDC_CAPTURE_CUT);
    v.copyKey = GetKeyField(page, IDC_COPY_KEY);
    v.cutKey = GetKeyField(page, IDC_CUT_KEY);
    v.pasteKey = GetKeyField(page, IDC_PASTE_KEY);
    v.undoKey = GetKeyField(page, IDC_UNDO_KEY);
    v.selWordKey = GetKeyField(page, IDC_SEL_WORD_KEY);
    v.useKey3 = g_sheet.working.useHotKey3 != 0;
    MissingField missing = FirstMissingEditorPageField(v);
    if (!missing.label) {
        SharedBlock& w = g_sheet.working;
        std::string title = GetDlgItemTextSjis(page, IDC_TITLE, ListedTitleMaxBytes);
        std::memset(w.title, 0, sizeof w.title);
        std::memcpy(w.title, title.data(), title.size());
        w.matchType = SelectedMatch(page);
        g_sheet.getKeyString = v.captureByCut ? 1 : 0;
        // Disabled fields keep their keys too.
        w.copyKey = v.copyKey;
        w.cutKey = v.cutKey;
        w.pasteKey = v.pasteKey;
        w.undoKey = v.undoKey;
        w.selWordKey = v.selWordKey;
        g_sheet.confirmed = true;  // the last page, unless the notation page exists
    }
    return AnswerApply(page, missing);
}

}  // namespace

INT_PTR CALLBACK EditorPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    static constexpr PageHandlers kHandlers{Initialise, HandleCommand, Apply};
    return HandlePageMessage(kHandlers, page, message, wParam, lParam);
}
