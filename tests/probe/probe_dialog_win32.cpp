/*
 * Inspects and drives a dialog of another program for the probe's dialog- commands. DialogCommand
 * finds the top window named by the first argument, then either prints the state of the ruby input
 * dialog's controls through PrintInfo or reads the second argument as a number and acts on it.
 * Queries and text changes go through SendPatiently, which waits for an answer but not forever.
 * Clicks, commands and page changes are posted instead, so their success means only that the
 * message was queued.
 */
#include "probe_win32.h"

#include <commctrl.h>
#include <prsht.h>

#include <string>

#include "text/codepage.h"

namespace {

// Control ids of the ruby input dialog.
enum : int {
    KindsToolbar = 1002, KeyEdit = 1004, ReverseButton = 1005, AnnotationLabel = 1006, AnnotationCombo = 1007,
    ChoiceCombo = 1008, Preview = 1009, DirectCheck = 1010, EveryTimeCheck = 1011, CutSpin = 1031,
};
// PrintInfo walks this range by counting, so the ids have to stay consecutive.
enum : int { FirstKind = 40014, LastKind = 40017 };

// Waits at most 5 seconds and gives up early on a hung window. The result then stays 0, which a
// caller can't tell from a real answer of 0.
LRESULT SendPatiently(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
    return static_cast<LRESULT>(result);
}

std::wstring Flag(const wchar_t* name, bool on) { return std::wstring(name) + (on ? L"=1" : L"=0"); }

// A missing control reads as visible=0 enabled=0. Visibility also depends on the parents, so
// everything in a hidden dialog counts as not visible.
std::wstring ControlState(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return Flag(L"visible", control && IsWindowVisible(control)) + L" " +
           Flag(L"enabled", control && IsWindowEnabled(control));
}

// On Windows wchar_t is a UTF-16 unit, which is what the cast relies on. In Shift-JIS a Latin
// letter takes one byte and 字 two, so "a字" counts 3.
size_t SjisBytes(const std::wstring& text) {
    std::string sjis;
    Utf16ToSjis(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()), sjis);
    return sjis.size();
}

// The items of a combo box's list, joined by "|".
std::wstring ComboItems(HWND combo) {
    std::wstring items;
    LRESULT count = combo ? SendPatiently(combo, CB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT length = SendPatiently(combo, CB_GETLBTEXTLEN, i, 0);
        // A negative length is the combo box's error answer, for instance when the list has shrunk
        // since it was counted. The items gathered so far are kept.
        if (length < 0) break;
        // CB_GETLBTEXT writes a terminating null as well, so the buffer has one more character,
        // which the resize afterwards removes.
        std::wstring item(static_cast<size_t>(length) + 1, L'\0');
        SendPatiently(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        item.resize(static_cast<size_t>(length));
        items += (i ? L"|" : L"") + item;
    }
    return items;
}

void PrintInfo(HWND dialog) {
    PrintLine(L"hwnd " + HexHandle(dialog));
    PrintLine(L"title " + WindowTextOf(dialog));
    PrintLine(L"owner " + HexHandle(GetWindow(dialog, GW_OWNER)));
    std::wstring key = WindowTextOf(GetDlgItem(dialog, KeyEdit));
    PrintLine(L"key " + key);
    PrintLine(L"key-sjis-bytes " + std::to_wstring(SjisBytes(key)));
    PrintLine(L"key-control " + ControlState(dialog, KeyEdit));
    PrintLine(L"reverse " + ControlState(dialog, ReverseButton));
    PrintLine(L"spin " + ControlState(dialog, CutSpin));
    HWND combo = GetDlgItem(dialog, AnnotationCombo);
    // The annotation lines describe whichever combo box is in use: AnnotationCombo while it is
    // visible, otherwise ChoiceCombo, even if that one is hidden too.
    int annotationId = combo && IsWindowVisible(combo) ? AnnotationCombo : ChoiceCombo;
    PrintLine(L"label " + WindowTextOf(GetDlgItem(dialog, AnnotationLabel)));
    PrintLine(L"annotation-id " + std::to_wstring(annotationId));
    PrintLine(L"annotation " + WindowTextOf(GetDlgItem(dialog, annotationId)));
    PrintLine(L"annotation-items " + ComboItems(GetDlgItem(dialog, annotationId)));
    PrintLine(L"annotation-control " + ControlState(dialog, annotationId));
    PrintLine(L"preview " + WindowTextOf(GetDlgItem(dialog, Preview)));
    for (int id : {DirectCheck, EveryTimeCheck}) {
        // Only BST_CHECKED counts, so an indeterminate box is reported as unchecked.
        bool checked = SendPatiently(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
        PrintLine((id == DirectCheck ? L"direct " : L"every-time ") + ControlState(dialog, id) + L" " +
                  Flag(L"checked", checked));
    }
    HWND toolbar = GetDlgItem(dialog, KindsToolbar);
    for (int kind = FirstKind; kind <= LastKind; ++kind) {
        // Toolbar buttons aren't windows of their own, so their state is asked of the toolbar by
        // command id. Without a toolbar both flags are 0.
        PrintLine(L"kind " + std::to_wstring(kind) + L" " +
                  Flag(L"enabled", toolbar && SendPatiently(toolbar, TB_ISBUTTONENABLED, kind, 0) != 0) + L" " +
                  Flag(L"checked", toolbar && SendPatiently(toolbar, TB_ISBUTTONCHECKED, kind, 0) != 0));
    }
}

// Sets a control's text the way typing would, with the notification its
// parent gets from a typing user.
bool SetControlText(HWND dialog, int id, const std::wstring& text) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return false;
    SendPatiently(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    wchar_t cls[32] = L"";
    GetClassNameW(control, cls, 32);
    // The control's class decides the notification code, since combo boxes and edit controls use
    // different ones.
    WORD code = lstrcmpiW(cls, L"ComboBox") == 0 ? CBN_EDITUPDATE : EN_UPDATE;
    // Built like a control's own notice: id in the low word, code in the high word and the
    // control's handle in lParam.
    SendPatiently(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
    // A combo box reports CBN_EDITUPDATE before CBN_EDITCHANGE when a user types, and this keeps
    // that order.
    if (code == CBN_EDITUPDATE) SendPatiently(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(control));
    return true;
}

struct IdSearch {
    int id;
    HWND found;
};

// Returning FALSE ends the enumeration, so the first match wins. Without a match, found stays
// null.
BOOL CALLBACK MatchId(HWND child, LPARAM param) {
    auto* search = reinterpret_cast<IdSearch*>(param);
    if (GetDlgCtrlID(child) != search->id) return TRUE;
    search->found = child;
    return FALSE;
}

// A control further down, such as one on a property sheet's page.
HWND DescendantWithId(HWND window, int id) {
    IdSearch search{id, nullptr};
    EnumChildWindows(window, MatchId, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

int DialogCommand(const std::wstring& name, const Args& args) {
    if (name.rfind(L"dialog-", 0) != 0) return -1;
    if (args.empty()) return ProbeUsage;
    HWND dialog = FindTopWindow(args[0]);
    if (!dialog) {
        PrintError(L"no dialog " + args[0]);
        return ProbeNo;
    }
    if (name == L"dialog-info") {
        PrintInfo(dialog);
        return ProbeOk;
    }
    long id = 0;
    // Everything except dialog-info needs a number here: a control id, a command id or a page
    // index, depending on the command.
    if (args.size() < 2 || !ParseInt(args[1], id)) return ProbeUsage;
    if (name == L"dialog-settext") {
        if (args.size() < 3) return ProbeUsage;
        return SetControlText(dialog, static_cast<int>(id), args[2]) ? ProbeOk : ProbeNo;
    }
    if (name == L"dialog-text") {
        HWND control = GetDlgItem(dialog, static_cast<int>(id));
        // GetDlgItem looks at direct children only, while the fallback searches all levels below
        // the dialog.
        if (!control) control = DescendantWithId(dialog, static_cast<int>(id));
        if (!control) return ProbeNo;
        PrintLine(WindowTextOf(control));
        return ProbeOk;
    }
    if (name == L"dialog-click") {
        HWND button = GetDlgItem(dialog, static_cast<int>(id));
        // Posting returns at once. A sent click would keep the probe waiting if the button opened
        // a modal dialog.
        return button && PostMessageW(button, BM_CLICK, 0, 0) ? ProbeOk : ProbeNo;
    }
    if (name == L"dialog-command") {
        // With lParam 0 and nothing in the high word this looks like a menu choice, which holds
        // for ids up to 65535.
        return PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0) ? ProbeOk : ProbeNo;
    }
    if (name == L"dialog-page") {  // a property sheet's page by index
        // PSM_SETCURSEL takes a zero-based index in wParam, used because lParam names no page
        // handle.
        return PostMessageW(dialog, PSM_SETCURSEL, static_cast<WPARAM>(id), 0) ? ProbeOk : ProbeNo;
    }
    // Reached by an unknown dialog- name whose window was found and whose number could be read.
    return ProbeUsage;
}
