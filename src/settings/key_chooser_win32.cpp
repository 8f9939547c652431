#include "settings/key_chooser_win32.h"

#include <commctrl.h>

#include <cwchar>

#include "base/app_state_win32.h"
#include "base/centre_win32.h"
#include "base/keyboard_layout.h"
#include "base/require_text_win32.h"
#include "hook/key_combo.h"
#include "res/key_chooser_ids.h"
#include "res/resource.h"
#include "settings/key_names.h"
#include "text/wintext_win32.h"

namespace {

// The list's name in the message for an empty choice, Shift-JIS for RequireText.
constexpr char kKeyLabel[] = "\x83\x4C\x81\x5B";  // キー

// Name-query bits above the scan code: the extended key, and "do not tell
// left from right".
constexpr LONG kNameExtended = 1 << 24;
constexpr LONG kNameEitherSide = 1 << 25;

std::wstring LayoutName(uint32_t scan, LONG flags) {
    wchar_t name[128] = {};
    int n = GetKeyNameTextW(static_cast<LONG>((scan & 0xFF) << 16) | flags, name, 128);
    if (n <= 0) return {};
    // Some layouts count a lone NUL as a character of a key without a name.
    return std::wstring(name, wcsnlen(name, static_cast<size_t>(n)));
}

uint32_t ScanToVk(uint32_t scan) { return MapVirtualKeyW(scan, MAPVK_VSC_TO_VK); }

std::string LayoutNameSjis(uint32_t scan, bool extended) {
    return ToSjis(LayoutName(scan, kNameEitherSide | (extended ? kNameExtended : 0)));
}

// The active keyboard layout's queries.
constexpr KeyLayout kSystemLayout{MapVkToScanCode, ScanToVk, LayoutNameSjis};

KeyCombo FieldValue(HWND field) {
    return KeyComboFromValue(static_cast<uint16_t>(SendMessageW(field, HKM_GETHOTKEY, 0, 0)));
}

struct ChooserRun {
    const wchar_t* caption;
    KeyCombo value;
};

constexpr struct {
    int id;
    uint8_t flag;
} kModifierBoxes[] = {
    {IDC_KEY_CHOOSER_CTRL, KeyModCtrl},
    {IDC_KEY_CHOOSER_ALT, KeyModAlt},
    {IDC_KEY_CHOOSER_SHIFT, KeyModShift},
};

void InitChooser(HWND dialog, const ChooserRun& run) {
    SetWindowTextW(dialog, run.caption ? run.caption : L"");
    const KeyNameTable& names = KeyNames();
    HWND list = GetDlgItem(dialog, IDC_KEY_CHOOSER_KEY);
    for (size_t i = 0; i < names.count; ++i)
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(names.entries[i].name).c_str()));
    // The entry with the value's scan code; for an empty value none.
    int selected = FindKeyNameEntry(names, KeyComboScanCode(run.value, MapVkToScanCode));
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    for (const auto& box : kModifierBoxes)
        CheckDlgButton(dialog, box.id, (run.value.modifiers & box.flag) ? BST_CHECKED : BST_UNCHECKED);
    CentreOnOwner(dialog);
}

void AcceptChoice(HWND dialog, ChooserRun& run) {
    // A drop-down list's text is its selected name: empty exactly when
    // nothing is selected.
    if (!RequireText(dialog, IDC_KEY_CHOOSER_KEY, kKeyLabel)) return;
    LRESULT selected = SendDlgItemMessageW(dialog, IDC_KEY_CHOOSER_KEY, CB_GETCURSEL, 0, 0);
    const KeyNameTable& names = KeyNames();
    if (selected < 0 || static_cast<size_t>(selected) >= names.count) return;
    KeyCombo chosen = names.entries[selected].combo;
    for (const auto& box : kModifierBoxes)
        if (IsDlgButtonChecked(dialog, box.id) == BST_CHECKED) chosen.modifiers |= box.flag;
    run.value = chosen;
    EndDialog(dialog, 1);
}

INT_PTR CALLBACK ChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        InitChooser(dialog, *reinterpret_cast<ChooserRun*>(lParam));
        return TRUE;
    case WM_COMMAND: {
        auto* run = reinterpret_cast<ChooserRun*>(GetWindowLongPtrW(dialog, DWLP_USER));
        if (LOWORD(wParam) == IDOK && run) AcceptChoice(dialog, *run);
        if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

}  // namespace

std::wstring KeyComboDisplayText(KeyCombo combo) { return ToWide(KeyComboText(combo, kSystemLayout)); }

const KeyNameTable& KeyNames() {
    // Built on the first opening of a chooser; a later change of keyboard
    // layout is not followed.
    static KeyNameTable table;
    static const bool built = (BuildKeyNameTable(table, kSystemLayout), true);
    (void)built;
    return table;
}

bool RunKeyChooser(HWND owner, const wchar_t* caption, KeyCombo& value) {
    ChooserRun run{caption, value};
    INT_PTR result = DialogBoxParamW(g_app.instance, MAKEINTRESOURCEW(IDD_KEY_CHOOSER), owner, ChooserProc,
                                     reinterpret_cast<LPARAM>(&run));
    if (result != 1) return false;
    value = run.value;
    return true;
}

void ChooseKey(HWND page, HWND button, const wchar_t* caption) {
    // The key field is the control just before its button in the page's order.
    HWND field = button ? GetWindow(button, GW_HWNDPREV) : nullptr;
    if (!field) return;
    KeyCombo value = FieldValue(field);
    if (RunKeyChooser(page, caption, value)) SendMessageW(field, HKM_SETHOTKEY, KeyComboValue(value), 0);
}

void CheckKeyFieldName(HWND keyField) {
    KeyCombo value = FieldValue(keyField);
    if (IsEmptyKey(value)) return;
    // The program's own name, or the plain scan code's, neither extended nor
    // side-indifferent.
    if (OwnKeyName(value.vk, false)) return;
    if (LayoutName(MapVkToScanCode(value.vk), 0).empty()) SendMessageW(keyField, HKM_SETHOTKEY, 0, 0);
}
