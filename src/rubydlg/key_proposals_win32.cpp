#include "rubydlg/key_proposals_win32.h"

#include <cstring>
#include <string>

#include "res/ruby_dialog_ids.h"
#include "rubydlg/ruby_dialog_win32.h"
#include "rubydlg/ruby_job_win32.h"
#include "text/wintext_win32.h"

namespace {

// Long enough to pass between the keystrokes of a typist, short enough to
// feel immediate once they stop.
constexpr UINT kPauseMs = 250;

constexpr size_t kFieldBytes = RubyJobTextSize - 1;

void CopyText(char (&to)[RubyJobTextSize], const std::string& text) {
    size_t n = text.size() < kFieldBytes ? text.size() : kFieldBytes;
    std::memcpy(to, text.data(), n);
    to[n] = '\0';
}

}  // namespace

void StartKeyProposals(HWND dialog, RubyJob& job) {
    if (job.entry && job.entry->ruby[0] != '\0')
        job.offeredRuby[0] = '\0';
    else
        NoteOfferedReading(dialog, job);
}

void KeyEdited(HWND dialog) { SetTimer(dialog, KeyProposalTimer, kPauseMs, nullptr); }

void ProposeForKey(HWND dialog, RubyJob& job) {
    KillTimer(dialog, KeyProposalTimer);
    std::string key = GetDlgItemTextSjis(dialog, IDC_RUBY_KEY, kFieldBytes);
    if (key == job.keyText) return;  // the list is this key's already
    CopyText(job.keyText, key);

    HWND field = GetDlgItem(dialog, IDC_RUBY_TEXT);
    std::string shown = GetDlgItemTextSjis(dialog, IDC_RUBY_TEXT, kFieldBytes);
    bool users = !shown.empty() && shown != job.offeredRuby;
    DWORD selection = static_cast<DWORD>(SendMessageW(field, CB_GETEDITSEL, 0, 0));
    FillReadings(dialog, field, job.keyText);
    if (users) {
        // Refilling the list empties the field; the user's reading comes back
        // where it was, with its selection.
        SetWindowTextSjis(field, shown);
        SendMessageW(field, CB_SETEDITSEL, 0, MAKELPARAM(LOWORD(selection), HIWORD(selection)));
    } else {
        NoteOfferedReading(dialog, job);
    }
    RefreshPreview(dialog, job, false);
}

void NoteOfferedReading(HWND dialog, RubyJob& job) {
    CopyText(job.offeredRuby, GetDlgItemTextSjis(dialog, IDC_RUBY_TEXT, kFieldBytes));
}
