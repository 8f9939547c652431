/*
 * Replaces the key edit's window procedure and keeps the cut count, the reading field and the
 * preview in step. Spin notifications and commands both end in one routine, which stores the count
 * in the job; the next WM_PAINT reads it from there. The job's saved procedure also marks that the
 * replacement is active, so stopping clears it.
 */
#include "rubydlg/tail_trim_win32.h"

#include <string>

#include "base/app_state_win32.h"
#include "rubydlg/ruby_thread_win32.h"
#include "notation/notation.h"
#include "res/ruby_dialog_ids.h"
#include "rubydlg/ruby_dialog_win32.h"
#include "rubydlg/tail_trim.h"
#include "text/wintext_win32.h"

namespace {

// The key edit's painting while the tail is cut: the whole key in grey, then
// its head in black over it, so the cut-off characters stand out grey.
void PaintKey(HWND edit, const RubyJob& job) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(edit, &paint);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    std::wstring whole = ToWide(job.keyText);
    if (job.cutCount > 0) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        TextOutW(dc, 1, 1, whole.c_str(), static_cast<int>(whole.size()));
    }
    // With a cut count of 0 the head is the whole key, so this one black pass is enough. Otherwise
    // it starts at the same point as the grey text and covers just its beginning.
    std::wstring head = ToWide(SplitKeyTail(job.keyText, job.cutCount).head);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    TextOutW(dc, 1, 1, head.c_str(), static_cast<int>(head.size()));
    SelectObject(dc, oldFont);
    EndPaint(edit, &paint);
    ValidateRect(edit, nullptr);
}

LRESULT CALLBACK KeyEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    RubyJob* job = CurrentRubyJob();
    if (!job || !job->savedEditProc) return DefWindowProcW(edit, message, wParam, lParam);
    if (message == WM_PAINT) {
        PaintKey(edit, *job);
        return 0;
    }
    return CallWindowProcW(job->savedEditProc, edit, message, wParam, lParam);
}

// Changes the cut count by delta from position and returns the new count.
int ChangeCutCountBy(HWND dialog, RubyJob& job, int position, int delta) {
    HWND field = AnnotationField(dialog, job);
    std::string reading = GetWindowTextSjis(field);
    CutCountChange change = ChangeCutCount(job.keyText, job.cutCount, position, delta, job.kind == KindRuby, reading,
                                           g_settings.maxStringLen);
    // The clamped count is returned even when nothing changed, because OnCutCommand sets the
    // control's position from it.
    if (!change.changed) return change.cutCount;
    if (change.readingChanged) {
        SetWindowTextSjis(field, change.reading);
        // Start 0 with end -1 selects the field's whole text.
        SendMessageW(field, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    }
    // Stored before the repaint is requested, since PaintKey takes the split from the job.
    job.cutCount = change.cutCount;
    InvalidateRect(GetDlgItem(dialog, IDC_RUBY_KEY), nullptr, FALSE);
    RefreshPreview(dialog, job, false);
    return change.cutCount;
}

}  // namespace

void StartTailTrimming(HWND dialog, RubyJob& job) {
    HWND spin = GetDlgItem(dialog, IDC_RUBY_CUT_SPIN);
    ShowWindow(spin, SW_SHOW);
    size_t n = SjisCharCount(job.keyText);
    // At least one character must stay in the key, so a shorter key leaves nothing to cut. Four
    // characters give the range 0 to 3.
    if (n >= 2) {
        EnableWindow(spin, TRUE);
        // Lower limit n - 1 above the upper limit 0: the right arrow lowers
        // the count, the left arrow raises it, so the grey tail grows leftwards.
        SendMessageW(spin, UDM_SETRANGE, 0, MAKELPARAM(0, static_cast<short>(n - 1)));
    }
    HWND edit = GetDlgItem(dialog, IDC_RUBY_KEY);
    // Call once before StopTailTrimming: a second call would save KeyEditProc as its own
    // predecessor, and forwarding messages would recurse without end.
    job.savedEditProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KeyEditProc)));
}

void StopTailTrimming(HWND dialog, RubyJob& job) {
    if (!job.savedEditProc) return;
    SetWindowLongPtrW(GetDlgItem(dialog, IDC_RUBY_KEY), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(job.savedEditProc));
    job.savedEditProc = nullptr;
}

void OnCutSpinDelta(HWND dialog, RubyJob& job, const NMUPDOWN& change) {
    ChangeCutCountBy(dialog, job, change.iPos, change.iDelta);
}

void OnCutCommand(HWND dialog, RubyJob& job, int delta) {
    HWND spin = GetDlgItem(dialog, IDC_RUBY_CUT_SPIN);
    if (!IsWindowEnabled(spin)) return;
    int position = static_cast<short>(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)));
    int count = ChangeCutCountBy(dialog, job, position, delta);
    // UDM_SETPOS sends no UDN_DELTAPOS, so the count is not changed a second time.
    SendMessageW(spin, UDM_SETPOS, 0, MAKELPARAM(static_cast<short>(count), 0));
}
