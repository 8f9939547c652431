#include "entrylist/search_box_win32.h"

#include <commctrl.h>

#include <string>

#include "base/app_state_win32.h"
#include "base/dpi_win32.h"
#include "base/text_limit_win32.h"
#include "entrylist/entry_list_win32.h"
#include "entrylist/filter.h"
#include "res/resource.h"
#include "text/wintext_win32.h"

namespace {

constexpr wchar_t kLabel[] = L"検索(&S):";
constexpr wchar_t kCue[] = L"キー文字列・ルビ文字列の一部";

// Pixel figures at 96 DPI: the margin around the box, the room between the
// label and the edit, and the edit's height beyond its text.
constexpr int kMargin = 4;
constexpr int kLabelGap = 4;
constexpr int kEditPadding = 8;

HWND SearchEdit(HWND mainWindow) { return GetDlgItem(mainWindow, IDC_SEARCH_BOX); }

bool IsSearchEdit(HWND window) {
    return window && GetDlgCtrlID(window) == IDC_SEARCH_BOX && GetParent(window) == g_app.mainWindow;
}

bool CtrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// From the box to the list: the focused row, or the first one selected when
// no row has the focus.
void GoToList() {
    HWND list = g_app.listView;
    if (!list) return;
    SetFocus(list);
    if (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) <= 0) return;
    if (SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED) >= 0) return;
    LVITEMW item{};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
}

LRESULT CALLBACK SearchEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_DOWN || wParam == VK_TAB) {
            GoToList();
            return 0;
        }
        if (wParam == VK_ESCAPE) {
            if (GetWindowTextLengthW(edit) > 0) SetWindowTextW(edit, L"");
            return 0;
        }
        break;
    case WM_CHAR:
        // Handled as keys above; the edit would only beep at them.
        if (wParam == L'\r' || wParam == L'\t' || wParam == 0x1B) return 0;
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(edit, SearchEditProc, 0);
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

HFONT FontOf(HWND window) { return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)); }

SIZE TextSize(HWND window, const wchar_t* text) {
    SIZE size{};
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, FontOf(window));
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

// The height of the box's strip, margins included.
int StripHeight(HWND mainWindow) {
    HWND edit = SearchEdit(mainWindow);
    if (!edit) return 0;
    int dpi = WindowDpi(mainWindow);
    return TextSize(edit, L"検").cy + ScaleForDpi(kEditPadding + 2 * kMargin, dpi);
}

void Relayout(HWND mainWindow) {
    RECT client{};
    GetClientRect(mainWindow, &client);
    LayoutMainWindowChildren(mainWindow, client.right, client.bottom);
}

}  // namespace

void CreateSearchBox(HWND mainWindow, HWND list) {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(mainWindow, GWLP_HINSTANCE));
    HWND label = CreateWindowExW(0, L"STATIC", kLabel, WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE, 0, 0, 0, 0, mainWindow,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SEARCH_LABEL)), instance, nullptr);
    HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0,
                                0, 0, 0, mainWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SEARCH_BOX)),
                                instance, nullptr);
    if (!edit) return;
    SetWindowSubclass(edit, SearchEditProc, 0, 0);
    SendMessageW(edit, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(kCue));
    HFONT font = list ? FontOf(list) : nullptr;
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (label) SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void LayoutMainWindowChildren(HWND mainWindow, int width, int height) {
    HWND edit = SearchEdit(mainWindow);
    HWND label = GetDlgItem(mainWindow, IDC_SEARCH_LABEL);
    int top = 0;
    if (edit) {
        int dpi = WindowDpi(mainWindow);
        int margin = ScaleForDpi(kMargin, dpi);
        top = StripHeight(mainWindow);
        int boxHeight = top - 2 * margin;
        int labelWidth = label ? TextSize(label, L"検索(S):").cx : 0;
        if (label) MoveWindow(label, margin, margin, labelWidth, boxHeight, TRUE);
        int left = margin + labelWidth + ScaleForDpi(kLabelGap, dpi);
        MoveWindow(edit, left, margin, width - left - margin > 0 ? width - left - margin : 0, boxHeight, TRUE);
    }
    if (g_app.listView) MoveWindow(g_app.listView, 0, top, width, height - top > 0 ? height - top : 0, TRUE);
}

bool HandleSearchBoxCommand(int id, int code, HWND control) {
    if (id != IDC_SEARCH_BOX || !IsSearchEdit(control)) return false;
    if (code == EN_UPDATE) {
        LimitText(control, g_settings.maxStringLen);
    } else if (code == EN_CHANGE) {
        SearchText search;
        search.matchable = ToSjisExact(GetWindowTextWide(control), search.text);
        SetListSearch(search);
    }
    return true;
}

void FocusSearchBox(HWND mainWindow) {
    HWND edit = SearchEdit(mainWindow);
    if (!edit) return;
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
}

bool SearchBoxTakesKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || !IsSearchEdit(msg.hwnd)) return false;
    switch (msg.wParam) {
    case VK_DELETE:
    case VK_RETURN: return true;
    case 'Z':
    case 'A': return CtrlDown();
    default: return false;
    }
}

void SearchBoxFontChanged(HWND mainWindow, HFONT font) {
    HWND edit = SearchEdit(mainWindow);
    if (!edit) return;
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (HWND label = GetDlgItem(mainWindow, IDC_SEARCH_LABEL))
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    Relayout(mainWindow);
}
