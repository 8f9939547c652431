/*
 * Runs the modal filter dialog on a FilterState that the caller owns. Opening the dialog copies
 * the state into the controls; while it is open, check box clicks and text edits only change which
 * controls are enabled. The state is written in one go on OK, after the enabled text fields have
 * been found filled in, so cancelling needs no undo.
 */
#include "entrylist/filter_dialog_win32.h"

#include <cstring>
#include <string>
#include <string_view>

#include "base/app_state_win32.h"
#include "base/centre_win32.h"
#include "base/require_text_win32.h"
#include "res/filter_dialog_ids.h"
#include "res/resource.h"
#include "base/text_limit_win32.h"
#include "text/wintext_win32.h"

FilterState g_filter{};

namespace {

// A check box and the controls it switches on and off.
struct Condition {
    int check;
    int first;
    int second;  // 0 when the condition has a single field
};

// Both the enabling rule and the click test walk this table, so a check box added here gets both.
constexpr Condition kConditions[] = {
    {IDC_FILTER_KEY_ON, IDC_FILTER_KEY_TEXT, 0},
    {IDC_FILTER_RUBY_ON, IDC_FILTER_RUBY_TEXT, 0},
    {IDC_FILTER_DIRECT_ON, IDC_FILTER_DIRECT_YES, IDC_FILTER_DIRECT_NO},
    {IDC_FILTER_EVERY_TIME_ON, IDC_FILTER_EVERY_TIME_YES, IDC_FILTER_EVERY_TIME_NO},
};

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Derives the enabled state of every dependent control from the check boxes alone, so it can be
// run again at any time. FieldsFilledIn relies on the result.
void ApplyEnablingRule(HWND dialog) {
    for (const Condition& c : kConditions) {
        BOOL on = Checked(dialog, c.check) ? TRUE : FALSE;
        EnableWindow(GetDlgItem(dialog, c.first), on);
        if (c.second) EnableWindow(GetDlgItem(dialog, c.second), on);
    }
}

// Cuts at FilterTextMax bytes: a value of 250 bytes keeps 200, and the NUL goes to index 200,
// still inside the 204-byte buffer.
void StoreText(char (&text)[FilterTextSize], const std::string& value) {
    size_t n = value.size() < FilterTextMax ? value.size() : FilterTextMax;
    std::memcpy(text, value.data(), n);
    text[n] = '\0';
}

void ShowState(HWND dialog, const FilterState& state) {
    // The check boxes first: setting a text runs the enabling rule, which
    // reads them.
    Check(dialog, IDC_FILTER_KEY_ON, state.keyOn != 0);
    Check(dialog, IDC_FILTER_RUBY_ON, state.rubyOn != 0);
    Check(dialog, IDC_FILTER_DIRECT_ON, state.directOn != 0);
    Check(dialog, IDC_FILTER_EVERY_TIME_ON, state.everyTimeOn != 0);
    // CheckRadioButton clears the other buttons in the id range it is given, so exactly one of the
    // pair ends up checked.
    CheckRadioButton(dialog, IDC_FILTER_DIRECT_YES, IDC_FILTER_DIRECT_NO,
                     state.directNo == 0 ? IDC_FILTER_DIRECT_YES : IDC_FILTER_DIRECT_NO);
    CheckRadioButton(dialog, IDC_FILTER_EVERY_TIME_YES, IDC_FILTER_EVERY_TIME_NO,
                     state.everyTimeNo == 0 ? IDC_FILTER_EVERY_TIME_YES : IDC_FILTER_EVERY_TIME_NO);
    SetDlgItemTextSjis(dialog, IDC_FILTER_KEY_TEXT, FilterText(state.keyText));
    SetDlgItemTextSjis(dialog, IDC_FILTER_RUBY_TEXT, FilterText(state.rubyText));
    ApplyEnablingRule(dialog);
}

// An enabled text field must not be empty; only the first empty one is
// reported.
bool FieldsFilledIn(HWND dialog) {
    struct Field {
        int id;
        const wchar_t* name;
    } const fields[] = {{IDC_FILTER_KEY_TEXT, L"キー文字列"}, {IDC_FILTER_RUBY_TEXT, L"ルビ文字列"}};
    for (const Field& f : fields) {
        // A disabled field belongs to a condition that is off, and may stay empty.
        if (!IsWindowEnabled(GetDlgItem(dialog, f.id))) continue;
        if (!RequireText(dialog, f.id, ToSjis(f.name).c_str())) return false;
    }
    return true;
}

// Texts of fields that are switched off are kept too: they come back the
// next time the dialog opens.
void TakeState(HWND dialog, FilterState& state) {
    state.keyOn = Checked(dialog, IDC_FILTER_KEY_ON) ? 1 : 0;
    StoreText(state.keyText, GetDlgItemTextSjis(dialog, IDC_FILTER_KEY_TEXT, FilterTextMax));
    state.rubyOn = Checked(dialog, IDC_FILTER_RUBY_ON) ? 1 : 0;
    StoreText(state.rubyText, GetDlgItemTextSjis(dialog, IDC_FILTER_RUBY_TEXT, FilterTextMax));
    state.directOn = Checked(dialog, IDC_FILTER_DIRECT_ON) ? 1 : 0;
    // The "Yes" button alone decides: whenever it is not checked, the state becomes "No". This is
    // stored even while the condition is off, so the choice comes back like the texts.
    state.directNo = Checked(dialog, IDC_FILTER_DIRECT_YES) ? 0 : 1;
    state.everyTimeOn = Checked(dialog, IDC_FILTER_EVERY_TIME_ON) ? 1 : 0;
    state.everyTimeNo = Checked(dialog, IDC_FILTER_EVERY_TIME_YES) ? 0 : 1;
}

bool IsConditionCheck(int id) {
    for (const Condition& c : kConditions)
        if (c.check == id) return true;
    return false;
}

BOOL OnCommand(HWND dialog, int id, int code, HWND control) {
    switch (id) {
    case IDOK:
        // Returning without EndDialog keeps the dialog open, with the state untouched, so that the
        // user can fill in the field.
        if (!FieldsFilledIn(dialog)) return TRUE;
        TakeState(dialog, *reinterpret_cast<FilterState*>(GetWindowLongPtrW(dialog, DWLP_USER)));
        EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
    case IDC_FILTER_KEY_TEXT:
    case IDC_FILTER_RUBY_TEXT:
        // EN_UPDATE arrives before the edit control draws the changed text, so the length limit is
        // applied before the user sees the excess. Other notifications of the field are left to
        // the default handling.
        if (code != EN_UPDATE) return FALSE;
        LimitText(control, g_settings.maxStringLen);
        ApplyEnablingRule(dialog);
        return TRUE;
    default:
        // Clicks on the "Yes" and "No" buttons end here too, as they change nothing about which
        // controls are enabled.
        if (code != BN_CLICKED || !IsConditionCheck(id)) return FALSE;
        ApplyEnablingRule(dialog);
        return TRUE;
    }
}

INT_PTR CALLBACK FilterDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // Keeps the pointer to the caller's state for the OK command. It stays valid because
        // DialogBoxParamW does not return to the caller until the dialog has ended.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        ShowState(dialog, *reinterpret_cast<const FilterState*>(lParam));
        CentreOnOwner(dialog);
        return TRUE;
    case WM_COMMAND:
        return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    default:
        return FALSE;
    }
}

}  // namespace

bool RunFilterDialog(HWND owner, FilterState& state) {
    INT_PTR result = DialogBoxParamW(g_app.instance, MAKEINTRESOURCEW(IDD_FILTER), owner, FilterDialogProc,
                                     reinterpret_cast<LPARAM>(&state));
    // Cancel ends the dialog with 0, and DialogBoxParamW gives 0 or -1 when the dialog cannot be
    // run, so a failure counts as not confirmed.
    return result == IDOK;
}
