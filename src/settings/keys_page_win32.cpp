// The conversion keys page (dialog 105): conversion key 1, and keys 2 and 3
// with whether each is in use.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include "base/centre_win32.h"
#include "res/settings_ids.h"
#include "settings/key_chooser_win32.h"
#include "settings/settings_page_win32.h"
#include "settings/sheet_state_win32.h"

namespace {

// Captions of the key chooser, Shift-JIS.
constexpr wchar_t kKey1Caption[] = L"変換実行キー";
constexpr wchar_t kKey2Caption[] = L"変換実行キー２";
constexpr wchar_t kKey3Caption[] = L"変換実行キー３";

// In place of the line that says what key 1 does.
constexpr wchar_t kWelcome[] = L"Yomix へようこそ。変換実行キーとテキストエディタを確かめて、OK を押してください。";

// The working copy follows the check boxes at once, so that the text editor
// page sees at its own check whether key 3 is in use.
void ApplyKey2Rule(HWND page) {
    bool use = IsChecked(page, IDC_USE_KEY2);
    EnableDlgControl(page, IDC_KEY2, use);
    EnableDlgControl(page, IDC_KEY2_CHOOSE, use);
    g_sheet.working.useHotKey2 = use ? 1 : 0;
}

// Key 3 selects a word first, so it brings the other page's select-word key
// with it.
void ApplyKey3Rule(HWND page) {
    bool use = IsChecked(page, IDC_USE_KEY3);
    EnableDlgControl(page, IDC_KEY3, use);
    EnableDlgControl(page, IDC_KEY3_CHOOSE, use);
    EnableControl(g_sheet.selWordField, use);
    EnableControl(g_sheet.selWordButton, use);
    g_sheet.working.useHotKey3 = use ? 1 : 0;
}

void Initialise(HWND page) {
    const SharedBlock& w = g_sheet.working;
    SetKeyField(page, IDC_KEY1, w.hotKey);
    CheckDlgButton(page, IDC_USE_KEY2, w.useHotKey2 ? BST_CHECKED : BST_UNCHECKED);
    SetKeyField(page, IDC_KEY2, w.hotKey2);
    CheckDlgButton(page, IDC_USE_KEY3, w.useHotKey3 ? BST_CHECKED : BST_UNCHECKED);
    SetKeyField(page, IDC_KEY3, w.hotKey3);
    ApplyKey2Rule(page);
    ApplyKey3Rule(page);
    if (g_sheet.firstStart) SetDlgItemTextW(page, IDC_KEYS_INTRO, kWelcome);
    // The first page initialises as the sheet opens.
    CentreOnOwner(GetParent(page));
}

void HandleCommand(HWND page, int id, int code, HWND control) {
    switch (id) {
    case IDC_USE_KEY2:
        if (code == BN_CLICKED) ApplyKey2Rule(page);
        break;
    case IDC_USE_KEY3:
        if (code == BN_CLICKED) ApplyKey3Rule(page);
        break;
    case IDC_KEY1:
    case IDC_KEY2:
    case IDC_KEY3:
        if (code == EN_CHANGE) CheckKeyFieldName(control);
        break;
    case IDC_KEY1_CHOOSE:
        if (code == BN_CLICKED) ChooseKey(page, control, kKey1Caption);
        break;
    case IDC_KEY2_CHOOSE:
        if (code == BN_CLICKED) ChooseKey(page, control, kKey2Caption);
        break;
    case IDC_KEY3_CHOOSE:
        if (code == BN_CLICKED) ChooseKey(page, control, kKey3Caption);
        break;
    default: break;
    }
}

INT_PTR Apply(HWND page) {
    KeysPageValues v{};
    v.key1 = GetKeyField(page, IDC_KEY1);
    v.key2 = GetKeyField(page, IDC_KEY2);
    v.key3 = GetKeyField(page, IDC_KEY3);
    v.useKey2 = IsChecked(page, IDC_USE_KEY2);
    v.useKey3 = IsChecked(page, IDC_USE_KEY3);
    v.editorPageCreated = g_sheet.selWordField != nullptr;
    v.storedSelWordKey = g_sheet.working.selWordKey;
    MissingField missing = FirstMissingKeysPageField(v);
    if (!missing.label) {
        SharedBlock& w = g_sheet.working;
        // Keys 2 and 3 are kept also when not in use: the disabled fields hold them.
        w.hotKey = v.key1;
        w.hotKey2 = v.key2;
        w.hotKey3 = v.key3;
        w.useHotKey2 = v.useKey2 ? 1 : 0;
        w.useHotKey3 = v.useKey3 ? 1 : 0;
        if (!v.editorPageCreated) g_sheet.confirmed = true;
    }
    return AnswerApply(page, missing);
}

}  // namespace

INT_PTR CALLBACK KeysPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    static constexpr PageHandlers kHandlers{Initialise, HandleCommand, Apply};
    return HandlePageMessage(kHandlers, page, message, wParam, lParam);
}
