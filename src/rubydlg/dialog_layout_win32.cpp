#include "rubydlg/dialog_layout_win32.h"

#include <atomic>

#include "base/app_state_win32.h"
#include "base/centre_win32.h"
#include "base/dpi_win32.h"
#include "rubydlg/ruby_job_win32.h"
#include "rubydlg/dialog_layout.h"

namespace {

// The template's size in pixels, the same for every ruby dialog at one DPI;
// written by each at opening, with the DPI it was measured at, read by each
// while it is resized, on any thread.
std::atomic<int> g_minimumWidth{0};
std::atomic<int> g_minimumHeight{0};
std::atomic<int> g_minimumDpi{BaseDpi};

// The least size of this dialog: the template's at the dialog's own DPI,
// which a dialog on a monitor of another scale than the last one opened has
// to work out.
LayoutSize MinimumSize(HWND dialog) {
    LayoutSize minimum{g_minimumWidth, g_minimumHeight};
    int measuredAt = g_minimumDpi;
    int dpi = WindowDpi(dialog);
    if (dpi == measuredAt) return minimum;
    return LayoutSize{RescaleDpi(minimum.width, measuredAt, dpi), RescaleDpi(minimum.height, measuredAt, dpi)};
}

LayoutRect FromRect(const RECT& r) { return LayoutRect{r.left, r.top, r.right, r.bottom}; }
RECT ToRect(const LayoutRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

LayoutRect ClientRectOf(HWND dialog, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    // A combo box's window height includes its drop-down list, which its
    // window rectangle leaves out.
    RECT dropped;
    if (SendMessageW(control, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)) &&
        dropped.bottom > r.bottom)
        r.bottom = r.top + (dropped.bottom - dropped.top);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return FromRect(r);
}

// Moves the controls by the change from the job's rectangle to r.
void LayOut(HWND dialog, const RubyJob& job, const LayoutRect& r) {
    LayoutRect last = FromRect(job.dialogRect);
    int dx = r.Width() - last.Width();
    int dy = r.Height() - last.Height();
    if (dx == 0 && dy == 0) return;
    SendMessageW(dialog, WM_SETREDRAW, FALSE, 0);
    for (size_t i = 0; i < kRubyDialogLayoutCount; ++i) {
        HWND control = GetDlgItem(dialog, kRubyDialogLayout[i].id);
        if (!control) continue;
        LayoutRect moved = ApplyLayoutChange(ClientRectOf(dialog, control), kRubyDialogLayout[i].change, dx, dy);
        MoveWindow(control, moved.left, moved.top, moved.Width(), moved.Height(), TRUE);
    }
    SendMessageW(dialog, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Copies the size command of the main window's system menu into the
// dialog's, so the dialog can be sized from the keyboard too. A system menu
// that already offers it (the system keeps it for some dialog frames) gets no
// second one.
void OfferSizeCommand(HWND dialog) {
    HMENU from = g_app.mainWindow ? GetSystemMenu(g_app.mainWindow, FALSE) : nullptr;
    HMENU to = GetSystemMenu(dialog, FALSE);
    if (!from || !to || GetMenuState(to, SC_SIZE, MF_BYCOMMAND) != static_cast<UINT>(-1)) return;
    wchar_t text[32] = {};
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STRING;
    item.dwTypeData = text;
    item.cch = 32;
    if (!GetMenuItemInfoW(from, SC_SIZE, FALSE, &item)) return;
    item.dwTypeData = text;
    InsertMenuItemW(to, 1, TRUE, &item);
}

}  // namespace

void OpenDialogLayout(HWND dialog, RubyJob& job) {
    GetWindowRect(dialog, &job.dialogRect);
    LayoutRect created = FromRect(job.dialogRect);
    LayoutSize minimum{created.Width(), created.Height()};
    // The template is in dialog units, so the system has scaled it already.
    int dpi = WindowDpi(dialog);
    g_minimumWidth = minimum.width;
    g_minimumHeight = minimum.height;
    g_minimumDpi = dpi;

    // The remembered size is kept at 96 DPI.
    LayoutSize remembered{ScaleForDpi(g_settings.rubyDlgWidth, dpi), ScaleForDpi(g_settings.rubyDlgHeight, dpi)};
    LayoutSize size = OpeningSize(remembered, minimum);
    g_settings.rubyDlgWidth = UnscaleForDpi(size.width, dpi);
    g_settings.rubyDlgHeight = UnscaleForDpi(size.height, dpi);
    SetWindowPos(dialog, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    SetWindowLongPtrW(dialog, GWL_STYLE, GetWindowLongPtrW(dialog, GWL_STYLE) | WS_THICKFRAME);
    // A changed frame style takes effect with the next frame calculation.
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    OfferSizeCommand(dialog);
    CentreOnOwner(dialog);

    RECT now;
    GetWindowRect(dialog, &now);
    SizeDialog(dialog, job, now);
}

void SizeDialog(HWND dialog, RubyJob& job, RECT& dragged) {
    LayoutRect r = FromRect(dragged);
    KeepMinimumSize(r, FromRect(job.dialogRect), MinimumSize(dialog));
    dragged = ToRect(r);
    LayOut(dialog, job, r);
    job.dialogRect = dragged;
}

void RememberDialogSize(HWND dialog) {
    RECT r;
    if (!GetWindowRect(dialog, &r)) return;
    int dpi = WindowDpi(dialog);
    g_settings.rubyDlgWidth = UnscaleForDpi(r.right - r.left, dpi);
    g_settings.rubyDlgHeight = UnscaleForDpi(r.bottom - r.top, dpi);
}

void DialogDpiChanged(RubyJob& job, const RECT& suggested) { job.dialogRect = suggested; }
