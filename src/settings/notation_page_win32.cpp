// The notation page (IDD_SETTINGS_NOTATION): plain text or HTML, the rule for
// "｜" when the text before the selection is unknown, the lists of names the
// ruby dialog offers, and the limits of keys and of the dictionary.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <string>

#include "base/app_state_win32.h"
#include "base/ini_file.h"
#include "base/settings.h"
#include "notation/notation.h"
#include "res/settings_ids.h"
#include "settings/settings_page_win32.h"
#include "settings/sheet_state_win32.h"
#include "text/wintext_win32.h"

namespace {

constexpr const wchar_t* kFormats[] = {L"注記（テキスト）", L"HTML"};
constexpr const wchar_t* kBarRules[] = {L"キー文字列で決める", L"常に付ける"};
constexpr const wchar_t* kLists[NotationListCount] = {L"傍点の種類", L"傍線の種類", L"注記文字列"};

void Warn(HWND page, const std::wstring& text, int focusId) {
    MessageBoxW(page, text.c_str(), L"Yomix", MB_OK | MB_ICONWARNING);
    SetFocus(GetDlgItem(page, focusId));
}

int Selected(HWND page, int id) { return static_cast<int>(SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0)); }

void FillChoices(HWND page, int id, const wchar_t* const* items, size_t count, int selected) {
    for (size_t i = 0; i < count; ++i)
        SendDlgItemMessageW(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items[i]));
    SendDlgItemMessageW(page, id, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// The list the list box shows.
std::vector<std::string>& ShownList(HWND page) {
    int list = Selected(page, IDC_NOTATION_LIST);
    return g_sheet.notation.lists[list >= 0 && list < NotationListCount ? list : 0];
}

int SelectedName(HWND page) {
    return static_cast<int>(SendDlgItemMessageW(page, IDC_NOTATION_NAMES, LB_GETCURSEL, 0, 0));
}

void UpdateButtons(HWND page) {
    int selected = SelectedName(page);
    int count = static_cast<int>(ShownList(page).size());
    EnableDlgControl(page, IDC_NOTATION_UP, selected > 0);
    EnableDlgControl(page, IDC_NOTATION_DOWN, selected >= 0 && selected + 1 < count);
    EnableDlgControl(page, IDC_NOTATION_REMOVE, selected >= 0);
}

void ShowNames(HWND page, int selected) {
    HWND box = GetDlgItem(page, IDC_NOTATION_NAMES);
    SendMessageW(box, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : ShownList(page))
        SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(name).c_str()));
    SendMessageW(box, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    UpdateButtons(page);
}

void SetUpDown(HWND page, int id, unsigned low, unsigned high, unsigned value) {
    SendDlgItemMessageW(page, id, UDM_SETRANGE32, low, high);
    SendDlgItemMessageW(page, id, UDM_SETPOS32, 0, static_cast<LPARAM>(value));
}

void Initialise(HWND page) {
    unsigned maxStringLen = 0, maxDataSave = 0;
    ReadStartLimits(IniPath(), maxStringLen, maxDataSave);
    NotationPageValues& v = g_sheet.notation;
    v = NotationPageFrom(g_settings, maxStringLen, maxDataSave);
    FillChoices(page, IDC_NOTATION_FORMAT, kFormats, 2, v.rubyType);
    FillChoices(page, IDC_NOTATION_BAR, kBarRules, 2, v.barWhenUnknown);
    FillChoices(page, IDC_NOTATION_LIST, kLists, NotationListCount, ListSideDots);
    SendDlgItemMessageW(page, IDC_NOTATION_NEW_NAME, EM_LIMITTEXT, SettingsListSize - 2, 0);
    SetUpDown(page, IDC_NOTATION_MAX_LEN_SPIN, MinStringLen, MaxStringLenLimit, v.maxStringLen);
    SetUpDown(page, IDC_NOTATION_MAX_ENTRIES_SPIN, MinDataSave, MaxDataSaveLimit, v.maxDataSave);
    ShowNames(page, 0);
}

const wchar_t* ProblemText(ListProblem problem) {
    switch (problem) {
    case ListProblem::EmptyName: return L"空の名前は一覧に入れられません。";
    case ListProblem::Comma: return L"名前にコンマ（,）は使えません。";
    case ListProblem::TooLong: return L"一覧はコンマを含めて 255 バイトまでです。";
    case ListProblem::NotKept:
    case ListProblem::None: break;
    }
    return L"この名前は設定ファイルに書けません。";
}

// A new name goes after the selected one; one the list has already is
// selected instead. The list must still be one the INI file can keep.
void AddName(HWND page) {
    std::wstring typed = GetWindowTextWide(GetDlgItem(page, IDC_NOTATION_NEW_NAME));
    if (typed.empty()) {
        Warn(page, L"追加する名前が未入力です。", IDC_NOTATION_NEW_NAME);
        return;
    }
    std::string name;
    if (!ToSjisExact(typed, name)) {
        Warn(page, L"名前に Shift-JIS で表せない文字が含まれています。", IDC_NOTATION_NEW_NAME);
        return;
    }
    std::vector<std::string>& names = ShownList(page);
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] != name) continue;
        ShowNames(page, static_cast<int>(i));
        return;
    }
    int selected = SelectedName(page);
    size_t at = selected >= 0 ? static_cast<size_t>(selected) + 1 : names.size();
    std::vector<std::string> grown = names;
    grown.insert(grown.begin() + static_cast<long>(at), name);
    ListProblem problem = CheckListNames(grown);
    if (problem != ListProblem::None) {
        Warn(page, ProblemText(problem), IDC_NOTATION_NEW_NAME);
        return;
    }
    names = std::move(grown);
    SetDlgItemTextW(page, IDC_NOTATION_NEW_NAME, L"");
    ShowNames(page, static_cast<int>(at));
}

void MoveSelected(HWND page, int delta) {
    int selected = SelectedName(page);
    if (selected >= 0 && MoveListName(ShownList(page), static_cast<size_t>(selected), delta))
        ShowNames(page, selected + delta);
}

void RemoveSelected(HWND page) {
    int selected = SelectedName(page);
    std::vector<std::string>& names = ShownList(page);
    if (selected < 0 || static_cast<size_t>(selected) >= names.size()) return;
    names.erase(names.begin() + selected);
    ShowNames(page, selected < static_cast<int>(names.size()) ? selected : selected - 1);
}

void HandleCommand(HWND page, int id, int code, HWND) {
    switch (id) {
    case IDC_NOTATION_LIST:
        if (code == CBN_SELCHANGE) ShowNames(page, 0);
        break;
    case IDC_NOTATION_NAMES:
        if (code == LBN_SELCHANGE) UpdateButtons(page);
        break;
    case IDC_NOTATION_UP:
    case IDC_NOTATION_DOWN:
        if (code == BN_CLICKED) MoveSelected(page, id == IDC_NOTATION_UP ? -1 : 1);
        break;
    case IDC_NOTATION_REMOVE:
        if (code == BN_CLICKED) RemoveSelected(page);
        break;
    case IDC_NOTATION_ADD:
        if (code == BN_CLICKED) AddName(page);
        break;
    default: break;
    }
}

INT_PTR Reject(HWND page) {
    g_sheet.confirmed = false;
    SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
    return TRUE;
}

// A limit's field as the INI reader would read the text: a value out of
// bounds is shown as the bound it becomes, and the user decides again.
// The limits as the INI reader reads them.
unsigned ReadMaxStringLen(const std::string& text) {
    IniDocument doc;
    IniSetString(doc, "Application", "Value", text.c_str());
    return CheckedMaxStringLen(IniGetInt(doc, "Application", "Value", 0));
}

unsigned ReadMaxDataSave(const std::string& text) {
    unsigned value = 0;
    CheckMaxDataSave(text, value);  // no whole number: the default
    return value;
}

bool ReadLimit(HWND page, int id, const wchar_t* name, unsigned (*read)(const std::string&), unsigned low,
               unsigned high, unsigned& value) {
    std::string text = GetDlgItemTextSjis(page, id, 32);
    if (text.empty()) {
        Warn(page, std::wstring(name) + L"が未入力です。", id);
        return false;
    }
    value = read(text);
    if (std::to_string(value) == text) return true;
    SetDlgItemTextW(page, id, std::to_wstring(value).c_str());
    Warn(page, std::wstring(name) + L"は " + std::to_wstring(low) + L" から " + std::to_wstring(high) + L" までです。",
         id);
    return false;
}

INT_PTR Apply(HWND page) {
    NotationPageValues& v = g_sheet.notation;
    v.rubyType = Selected(page, IDC_NOTATION_FORMAT) == 1 ? 1 : 0;
    v.barWhenUnknown = Selected(page, IDC_NOTATION_BAR) == 1 ? 1 : 0;
    if (!ReadLimit(page, IDC_NOTATION_MAX_LEN, L"文字列の長さ", ReadMaxStringLen, MinStringLen, MaxStringLenLimit,
                   v.maxStringLen) ||
        !ReadLimit(page, IDC_NOTATION_MAX_ENTRIES, L"辞書の項目数", ReadMaxDataSave, MinDataSave, MaxDataSaveLimit,
                   v.maxDataSave))
        return Reject(page);
    ListProblem problem = ListProblem::None;
    NotationList list = FirstListNotKept(v, problem);
    if (list != NotationListCount) {
        SendDlgItemMessageW(page, IDC_NOTATION_LIST, CB_SETCURSEL, static_cast<WPARAM>(list), 0);
        ShowNames(page, 0);
        Warn(page, std::wstring(kLists[list]) + L"の一覧: " + ProblemText(problem), IDC_NOTATION_NAMES);
        return Reject(page);
    }
    g_sheet.notationApplied = true;
    g_sheet.confirmed = true;  // the last page
    SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
    return TRUE;
}

}  // namespace

INT_PTR CALLBACK NotationPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    static constexpr PageHandlers kHandlers{Initialise, HandleCommand, Apply};
    return HandlePageMessage(kHandlers, page, message, wParam, lParam);
}

void KeepNotationPage() {
    StoreNotationPage(g_sheet.notation, g_settings, false);
    SelectNotationSet(g_settings.rubyType == 1);
}

bool SaveNotationPage() {
    Settings saved = g_settings;
    StoreNotationPage(g_sheet.notation, saved, true);
    return SaveNotationSettings(IniPath(), saved);
}
