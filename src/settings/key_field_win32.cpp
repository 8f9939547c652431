#include "settings/key_field_win32.h"

#include <commctrl.h>

#include "base/dpi_win32.h"
#include "settings/key_chooser_win32.h"

namespace {

constexpr UINT_PTR kSubclassId = 1;
// Space left of the text, at 96 DPI.
constexpr int kTextMargin = 2;

KeyCombo FieldValue(HWND field) {
    return KeyComboFromValue(static_cast<uint16_t>(SendMessageW(field, HKM_GETHOTKEY, 0, 0)));
}

// Where the text starts and how tall its line is.
struct TextPlace {
    int x, top, height;
};

TextPlace PlaceOfText(HWND field, HDC dc) {
    RECT client;
    GetClientRect(field, &client);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    int top = (client.bottom - metrics.tmHeight) / 2;
    return {ScaleForWindow(kTextMargin, field), top > 0 ? top : 0, metrics.tmHeight};
}

// The caret stands after the text, as the control would put it after its own.
void PlaceCaret(HWND field, HDC dc, const std::wstring& text, const TextPlace& place) {
    if (GetFocus() != field) return;
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SetCaretPos(place.x + extent.cx, place.top);
}

void Draw(HWND field, HDC dc) {
    RECT client;
    GetClientRect(field, &client);
    bool enabled = IsWindowEnabled(field) != FALSE;
    // The page chooses the colours as it does for an edit; a disabled field
    // looks like a disabled edit.
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(field), enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(field)));
    if (!brush) brush = GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    FillRect(dc, &client, brush);
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);

    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(field, WM_GETFONT, 0, 0)));
    std::wstring text = KeyFieldText(field);
    TextPlace place = PlaceOfText(field, dc);
    TextOutW(dc, place.x, place.top, text.c_str(), static_cast<int>(text.size()));
    PlaceCaret(field, dc, text, place);
    SelectObject(dc, oldFont);
}

// The caret after the text, where the control's own caret position would
// follow its own text.
void PlaceCaretNow(HWND field) {
    HDC dc = GetDC(field);
    if (!dc) return;
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(field, WM_GETFONT, 0, 0)));
    PlaceCaret(field, dc, KeyFieldText(field), PlaceOfText(field, dc));
    SelectObject(dc, oldFont);
    ReleaseDC(field, dc);
}

LRESULT CALLBACK KeyFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(field, &paint);
        if (dc) Draw(field, dc);
        EndPaint(field, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        Draw(field, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_SETFOCUS: {
        // The control makes its caret where its own drawing would have left it.
        LRESULT result = DefSubclassProc(field, message, wParam, lParam);
        PlaceCaretNow(field);
        return result;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(field, KeyFieldProc, kSubclassId);
        break;
    }
    return DefSubclassProc(field, message, wParam, lParam);
}

}  // namespace

void DrawKeyFieldTheProgramsWay(HWND field) {
    if (field && SetWindowSubclass(field, KeyFieldProc, kSubclassId, 0)) InvalidateRect(field, nullptr, TRUE);
}

std::wstring KeyFieldText(HWND field) { return KeyComboDisplayText(FieldValue(field)); }
