#include "rubydlg/ruby_dialog_win32.h"

#include <commctrl.h>
#include <imm.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/app_state_win32.h"
#include "base/dpi_win32.h"
#include "base/require_text_win32.h"
#include "base/open_dialogs_win32.h"
#include "rubydlg/ruby_thread_win32.h"
#include "entrylist/entry_commit_win32.h"
#include "base/wait_cursor_win32.h"
#include "notation/notation.h"
#include "res/ruby_dialog_ids.h"
#include "rubydlg/dialog_layout_win32.h"
#include "rubydlg/key_proposals_win32.h"
#include "rubydlg/reading.h"
#include "rubydlg/reverse_conversion_win32.h"
#include "rubydlg/tail_trim.h"
#include "rubydlg/tail_trim_win32.h"
#include "base/text_limit_win32.h"
#include "text/sjis.h"
#include "text/wintext_win32.h"

namespace {

// Longest key or annotation the dialog reads from its fields.
constexpr size_t kFieldBytes = RubyJobTextSize - 1;

// The order here is the toolbar's order: the index also picks the image in the bitmap strip and
// the digit in the button's label.
const NotationKind kKinds[4] = {KindRuby, KindSideDots, KindSideLines, KindNote};

// A target window marks a dialog opened for a conversion. Without one the dialog edits a
// dictionary entry, and several steps below differ by this.
bool ConversionMode(const RubyJob& job) { return job.targetWindow != nullptr; }

// Two combos share the annotation's place: one for the two side-mark kinds, the other for ruby,
// notes and the initial kind of -1.
int AnnotationFieldId(int kind) {
    return kind == KindSideDots || kind == KindSideLines ? IDC_RUBY_CHOICE : IDC_RUBY_TEXT;
}

// The message box is modal, so the focus is set only after the user has dismissed it.
void WarnAndFocus(HWND dialog, const wchar_t* text, int focusId) {
    MessageBoxW(dialog, text, L"Yomix", MB_OK | MB_ICONWARNING);
    SetFocus(GetDlgItem(dialog, focusId));
}

// TRUE says that the first parameter is a window handle. Unlike a plain SetFocus, this message
// also lets the dialog manager keep its default button in step with the focus.
void FocusControl(HWND dialog, HWND control) {
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

// The preview's notation ---------------------------------------------------------

// The notation for the preview and the output. The ｜ box shows whether the
// first base gets "｜" and, in a conversion where the choice changes the
// result, lets the user decide it for this conversion: as the text before
// the selection asks (or the rule for an unknown one), or as the user chose.
std::string PreviewNotation(HWND dialog, const RubyJob& job, NotationKind kind, const std::string& key,
                            const std::string& annotation, const NotationContext& context) {
    HWND box = GetDlgItem(dialog, IDC_RUBY_BAR);
    if (kind != KindRuby || HtmlNotationSelected()) {
        EnableWindow(box, FALSE);
        CheckDlgButton(dialog, IDC_RUBY_BAR, BST_UNCHECKED);
        return FormatNotationString(kind, key, annotation, context);
    }
    NotationContext barred = context, plain = context;
    barred.beforeKnown = false;
    barred.unknownBefore = BarRule::Always;
    plain.beforeKnown = true;  // as at the start of a line
    plain.before.clear();
    std::string withBar = FormatNotationString(kind, key, annotation, barred);
    std::string withoutBar = FormatNotationString(kind, key, annotation, plain);
    std::string chosen = job.barChoice == 1   ? withBar
                         : job.barChoice == 0 ? withoutBar
                                              : FormatNotationString(kind, key, annotation, context);
    EnableWindow(box, ConversionMode(job) && withBar != withoutBar);
    bool startsBarred = chosen.compare(0, 2, "\x81\x62") == 0;  // ｜
    CheckDlgButton(dialog, IDC_RUBY_BAR, startsBarred ? BST_CHECKED : BST_UNCHECKED);
    return chosen;
}

// Kind buttons ---------------------------------------------------------------

bool KindButtonEnabled(const RubyJob& job, NotationKind kind) {
    // An entry being edited is always a ruby entry. In a conversion every kind but the note needs
    // a key to apply to.
    if (!ConversionMode(job)) return kind == KindRuby;
    return kind == KindNote || job.entry->key[0] != '\0';
}

// The kinds' images, 16 x 15 pixels each at 96 DPI.
constexpr int kKindImageWidth = 16;
constexpr int kKindImageHeight = 15;

// The images in the system's button colours, scaled to size pixel for pixel:
// they are drawn on a pixel grid, which smoothing would only blur.
HBITMAP ScaledKindsBitmap(HWND dialog, SIZE image) {
    // The mapping replaces the bitmap's standard grey shades with the current system colours, so
    // it has to happen before scaling.
    HBITMAP source = CreateMappedBitmap(g_app.instance, IDB_RUBY_KINDS, 0, nullptr, 0);
    if (!source) return nullptr;
    HDC screen = GetDC(dialog);
    // Made compatible with the window's DC, because a new memory DC holds a monochrome bitmap and
    // would give a monochrome result. The strip holds four images side by side.
    HBITMAP scaled = CreateCompatibleBitmap(screen, 4 * image.cx, image.cy);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    ReleaseDC(dialog, screen);
    if (scaled && from && to) {
        HGDIOBJ oldFrom = SelectObject(from, source);
        HGDIOBJ oldTo = SelectObject(to, scaled);
        SetStretchBltMode(to, COLORONCOLOR);
        StretchBlt(to, 0, 0, 4 * image.cx, image.cy, from, 0, 0, 4 * kKindImageWidth, kKindImageHeight, SRCCOPY);
        // A bitmap still selected into a DC cannot be deleted or selected elsewhere, so both are
        // taken out before the DCs go and before the toolbar uses the result.
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
    }
    if (from) DeleteDC(from);
    if (to) DeleteDC(to);
    DeleteObject(source);
    return scaled;
}

// At the base DPI the toolbar loads the bitmap resource itself. Otherwise a null instance tells
// CreateToolbarEx that the next argument is a bitmap handle instead of a resource id.
HWND CreateKindsToolbar(HWND dialog) {
    const DWORD style = WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST;
    int dpi = WindowDpi(dialog);
    if (dpi == BaseDpi)
        return CreateToolbarEx(dialog, style, IDC_RUBY_KINDS, 4, g_app.instance, IDB_RUBY_KINDS, nullptr, 0, 0, 0,
                               kKindImageWidth, kKindImageHeight, sizeof(TBBUTTON));
    // At 192 DPI, for example, an image of 16 x 15 becomes 32 x 30 and the strip is 128 pixels
    // wide.
    SIZE image{ScaleForDpi(kKindImageWidth, dpi), ScaleForDpi(kKindImageHeight, dpi)};
    HBITMAP images = ScaledKindsBitmap(dialog, image);
    // The toolbar copies the images into its own image list.
    HWND toolbar = CreateToolbarEx(dialog, style, IDC_RUBY_KINDS, 4, nullptr, reinterpret_cast<UINT_PTR>(images),
                                   nullptr, 0, 0, 0, image.cx, image.cy, sizeof(TBBUTTON));
    if (images) DeleteObject(images);
    return toolbar;
}

// Makes the toolbar of kinds and returns the kind to open with: the first
// enabled one.
int MakeKindsToolbar(HWND dialog, RubyJob& job) {
    HWND toolbar = CreateKindsToolbar(dialog);
    // Stored before the first SwitchKind, which asks this toolbar whether the kind is enabled.
    job.kindsToolbar = toolbar;
    // A separator, then each kind's button followed by a separator.
    std::wstring labels[4];
    // Nine slots: the leading separator and four pairs. Row 2, for example, takes slot 5 for its
    // button and slot 6 for its separator.
    TBBUTTON buttons[9] = {};
    buttons[0].fsStyle = BTNS_SEP;
    int initial = -1;
    for (int row = 0; row < 4; ++row) {
        NotationKind kind = kKinds[row];
        labels[row] = ToWide(NotationKindName(kind)) + L"(&" + std::to_wstring(row + 1) + L")";
        TBBUTTON& b = buttons[1 + row * 2];
        b.iBitmap = row;
        // The command id is the kind itself, so OnCommand can pass the id of a clicked button
        // straight to SwitchKind.
        b.idCommand = kind;
        b.fsStyle = BTNS_CHECKGROUP;
        if (KindButtonEnabled(job, kind)) {
            b.fsState = TBSTATE_ENABLED;
            if (initial < 0) {
                b.fsState |= TBSTATE_CHECKED;
                initial = kind;
            }
        }
        // The button holds only a pointer, which is why labels is declared outside the loop: its
        // strings must live until TB_ADDBUTTONSW below.
        b.iString = reinterpret_cast<INT_PTR>(labels[row].c_str());
        buttons[2 + row * 2].fsStyle = BTNS_SEP;
    }
    if (toolbar) {
        SendMessageW(toolbar, TB_ADDBUTTONSW, 9, reinterpret_cast<LPARAM>(buttons));
        SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
    }
    // Not -1 in practice: ruby is enabled when an entry is edited, and the note in every
    // conversion.
    return initial;
}

// Without a toolbar each question is answered with no, so SwitchKind then leaves the kind as it
// was.
bool ToolbarAsks(const RubyJob& job, UINT message, int kind) {
    return job.kindsToolbar && SendMessageW(job.kindsToolbar, message, static_cast<WPARAM>(kind), 0) != 0;
}

// Exactly the current kind's button is pressed. The separators between the
// buttons make each one a check group of its own, so the toolbar never
// releases the others by itself.
void ShowCurrentKind(const RubyJob& job) {
    if (!job.kindsToolbar) return;
    for (NotationKind kind : kKinds)
        SendMessageW(job.kindsToolbar, TB_CHECKBUTTON, static_cast<WPARAM>(kind), kind == job.kind ? TRUE : FALSE);
}

// Filling the annotation field ------------------------------------------------

// Puts texts into the combo, each cut to MaxStringLen bytes and only once,
// and selects the first.
void FillCombo(HWND combo, const std::vector<std::string_view>& texts) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : ChoiceItems(texts, g_settings.maxStringLen))
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(item).c_str()));
    // With an empty list this selects nothing and does no harm.
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

// Switching kind ---------------------------------------------------------------

void SwitchKind(HWND dialog, RubyJob& job, int kind) {
    if (kind == job.kind || !ToolbarAsks(job, TB_ISBUTTONENABLED, kind)) {
        ShowCurrentKind(job);
        return;
    }
    int previous = job.kind;
    job.kind = kind;
    NotationKind notation = static_cast<NotationKind>(kind);
    SetWindowTextW(dialog, (ToWide(NotationKindName(notation)) + L"入力").c_str());
    if (previous == KindRuby) {
        std::string typed = GetDlgItemTextSjis(dialog, IDC_RUBY_TEXT, kFieldBytes);
        std::memcpy(job.rubyText, typed.c_str(), typed.size() + 1);
    }
    ShowCurrentKind(job);

    int fieldId = AnnotationFieldId(kind);
    HWND field = GetDlgItem(dialog, fieldId);
    const wchar_t* label = L"ルビ文字列(&R)";
    switch (kind) {
    case KindRuby:
        FillReadings(dialog, field, job.keyText);
        // A reading typed before switching away comes back.
        if (previous != -1) SetDlgItemTextSjis(dialog, fieldId, job.rubyText);
        break;
    case KindSideDots:
        FillCombo(field, ListNames(g_settings.sideDotList));
        label = L"傍点の種類(&R)";
        break;
    case KindSideLines:
        FillCombo(field, ListNames(g_settings.sideLineList));
        label = L"傍線の種類(&R)";
        break;
    default:
        FillCombo(field, ListNames(g_settings.noteList));
        label = L"注記文字列(&R)";
        break;
    }

    ShowWindow(field, SW_SHOW);
    ShowWindow(GetDlgItem(dialog, fieldId == IDC_RUBY_TEXT ? IDC_RUBY_CHOICE : IDC_RUBY_TEXT), SW_HIDE);
    bool annotated = ActiveNotationFormat(notation).annotationUses == 1;
    EnableWindow(field, annotated);
    EnableWindow(GetDlgItem(dialog, IDC_RUBY_LABEL), annotated);
    EnableWindow(GetDlgItem(dialog, IDC_RUBY_DIRECT), kind == KindRuby);
    EnableWindow(GetDlgItem(dialog, IDC_RUBY_EVERY_TIME), kind == KindRuby);
    SetDlgItemTextW(dialog, IDC_RUBY_LABEL, label);

    FocusControl(dialog, annotated ? field : GetDlgItem(dialog, IDOK));
    RefreshPreview(dialog, job, false);
}

// Opening ------------------------------------------------------------------------

int CALLBACK NoWordBreak(LPWSTR, int, int, int) { return 0; }

// The key edit shrinks to leave the up-down control at its right, where the
// hidden reverse-conversion button was.
void MakeRoomForCutSpin(HWND dialog) {
    // Only the key's rectangle is mapped to client coordinates, because it supplies a position;
    // the other two supply just sizes. A combo 200 wide and a spin control 17 wide, for example,
    // leave the key 183.
    HWND key = GetDlgItem(dialog, IDC_RUBY_KEY);
    RECT keyRect, comboRect, spinRect;
    GetWindowRect(key, &keyRect);
    GetWindowRect(GetDlgItem(dialog, IDC_RUBY_TEXT), &comboRect);
    GetWindowRect(GetDlgItem(dialog, IDC_RUBY_CUT_SPIN), &spinRect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&keyRect), 2);
    int width = (comboRect.right - comboRect.left) - (spinRect.right - spinRect.left);
    MoveWindow(key, keyRect.left, keyRect.top, width, comboRect.bottom - comboRect.top, TRUE);
}

void Open(HWND dialog, RubyJob& job) {
    WaitCursor wait(dialog);
    RegisterDialog(dialog);
    if (HWND owner = GetWindow(dialog, GW_OWNER)) EnableWindow(owner, FALSE);

    if (HIMC ime = ImmGetContext(dialog)) {
        SetWindowLongPtrW(dialog, GWLP_USERDATA, ImmGetOpenStatus(ime));
        ImmSetOpenStatus(ime, TRUE);
        ImmReleaseContext(dialog, ime);
    }
    job.cutCount = 0;
    job.savedEditProc = nullptr;

    CheckDlgButton(dialog, IDC_RUBY_DIRECT, (job.entry->flags & FlagDirect) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_RUBY_EVERY_TIME, (job.entry->flags & FlagEveryTime) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemTextSjis(dialog, IDC_RUBY_KEY, job.entry->key);

    int initial = MakeKindsToolbar(dialog, job);
    job.kind = -1;
    SwitchKind(dialog, job, initial);

    SendDlgItemMessageW(dialog, IDC_RUBY_PREVIEW, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(&NoWordBreak));

    if (ConversionMode(job)) {
        ShowWindow(GetDlgItem(dialog, IDC_RUBY_REVERSE), SW_HIDE);
        EnableWindow(GetDlgItem(dialog, IDC_RUBY_KEY), FALSE);
        MakeRoomForCutSpin(dialog);
        StartTailTrimming(dialog, job);
    }

    if (job.entry->ruby[0] != '\0') {
        std::wstring ruby = ToWide(job.entry->ruby);
        LRESULT found = SendDlgItemMessageW(dialog, IDC_RUBY_TEXT, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(ruby.c_str()));
        if (found != CB_ERR)
            SendDlgItemMessageW(dialog, IDC_RUBY_TEXT, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
        else
            SetDlgItemTextW(dialog, IDC_RUBY_TEXT, ruby.c_str());
    }
    if (!ConversionMode(job)) StartKeyProposals(dialog, job);
    RefreshPreview(dialog, job, true);
    OpenDialogLayout(dialog, job);
}

// Notifications ------------------------------------------------------------------

void LimitAndRefresh(HWND dialog, RubyJob& job, HWND control) {
    // Trimming comes first so that the preview is built from the text that stays in the field.
    LimitText(control, g_settings.maxStringLen);
    RefreshPreview(dialog, job, false);
}

void OnComboNotification(HWND dialog, RubyJob& job, int id, int code, HWND combo) {
    switch (code) {
    case CBN_SELCHANGE:
        // The new selection reaches the combo's text only after this notification.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_EDITUPDATE), reinterpret_cast<LPARAM>(combo));
        break;
    case CBN_DROPDOWN: {
        std::wstring text = GetWindowTextWide(combo);
        // Finds the first item that begins with the typed text and completes the text to it: "ab"
        // selects "abc" if that comes first. Without a match the typed text stays.
        LRESULT found = SendMessageW(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
        if (found != CB_ERR) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
        // Selecting by message sends no CBN_SELCHANGE, so the refresh has to be made here.
        LimitAndRefresh(dialog, job, combo);
        break;
    }
    case CBN_EDITUPDATE:
        LimitAndRefresh(dialog, job, combo);
        break;
    }
}

void OnReverseConversion(HWND dialog, RubyJob& job) {
    WaitCursor wait(dialog);
    std::string key = GetDlgItemTextSjis(dialog, IDC_RUBY_KEY, kFieldBytes);
    std::memcpy(job.keyText, key.c_str(), key.size() + 1);
    HWND field = AnnotationField(dialog, job);
    if (FillReadings(dialog, field, job.keyText) == 0) return;
    NoteOfferedReading(dialog, job);
    LimitAndRefresh(dialog, job, field);
    SetFocus(GetDlgItem(dialog, IDC_RUBY_REVERSE));
    SendMessageW(dialog, WM_NEXTDLGCTL, 0, FALSE);
}

// Closing --------------------------------------------------------------------------

// Writes text into an entry's key buffer, keeping the buffer's invariant:
// within its first four bytes nothing but zeros follows the terminator.
void WriteEntryKey(Entry& entry, std::string_view text) {
    // Clearing comes before copying: the key "a" ends as one letter and three zeros, whatever was
    // there before. The caller must have cut text to the buffer's limit, as the length is not
    // checked here.
    std::memset(entry.key, 0, 4);
    std::memcpy(entry.key, text.data(), text.size());
    entry.key[text.size()] = '\0';
}

// Needs no clearing beyond the terminator, but the same limit on text's length applies.
void WriteEntryRuby(Entry& entry, std::string_view text) {
    std::memcpy(entry.ruby, text.data(), text.size());
    entry.ruby[text.size()] = '\0';
}

// The entry's buffers hold the store's limit; the fields are kept to the
// setting, which is the same value.
size_t EntryTextBytes() {
    // Without a store the limit is 0. Otherwise the smaller value wins, so a larger setting cannot
    // overrun an entry's buffers.
    size_t store = g_app.store ? g_app.store->maxStringLen : 0;
    return g_settings.maxStringLen < store ? g_settings.maxStringLen : store;
}

// changedKey: the key the entry of a change command had when the dialog opened.
void Close(HWND dialog, RubyJob& job, int exitCode, const char* changedKey = nullptr) {
    RememberDialogSize(dialog);
    if (HIMC ime = ImmGetContext(dialog)) {
        ImmSetOpenStatus(ime, static_cast<BOOL>(GetWindowLongPtrW(dialog, GWLP_USERDATA)));
        ImmReleaseContext(dialog, ime);
    }
    StopTailTrimming(dialog, job);

    if (job.entry) {
        Entry* entry = job.entry;
        job.entry = nullptr;
        if (exitCode == 1 && job.kind == KindRuby) {
            EntryCommit how = ConversionMode(job) ? EntryCommit::FromEditor
                              : changedKey        ? EntryCommit::Changed
                                                  : EntryCommit::Added;
            CommitDialogEntry(entry, how, changedKey);
        } else {
            g_app.store->Discard(entry);
        }
    }

    if (HWND owner = GetWindow(dialog, GW_OWNER)) EnableWindow(owner, TRUE);
    DestroyWindow(dialog);
    PostQuitMessage(exitCode);
    UnregisterDialog(dialog);
}

void OnOk(HWND dialog, RubyJob& job) {
    int fieldId = AnnotationFieldId(job.kind);
    if (job.kind == KindRuby) {
        if (!RequireText(dialog, IDC_RUBY_KEY, ToSjis(L"キー文字列").c_str())) return;
        if (!RequireText(dialog, fieldId, ToSjis(L"ルビ文字列").c_str())) return;
    }
    Entry& entry = *job.entry;
    const size_t limit = EntryTextBytes();
    std::string key = GetDlgItemTextSjis(dialog, IDC_RUBY_KEY, kFieldBytes);

    if (!ConversionMode(job) && !(job.newEntry == 0 && key == entry.key)) {
        if (g_app.store->Find(key.c_str(), false)) {
            WarnAndFocus(dialog, L"指定されたキー文字列は既に存在します。", IDC_RUBY_KEY);
            return;
        }
    }
    // A change stores its new key, ruby and flags into the entry it began from.
    const bool changing = !ConversionMode(job) && job.newEntry == 0;
    const std::string changedKey = entry.key;

    std::string fieldKey = GetDlgItemTextSjis(dialog, IDC_RUBY_KEY, limit);
    WriteEntryKey(entry, fieldKey);
    WriteEntryRuby(entry, GetDlgItemTextSjis(dialog, fieldId, limit));
    auto setFlag = [&entry](int32_t flag, bool on) { entry.flags = on ? (entry.flags | flag) : (entry.flags & ~flag); };
    setFlag(FlagDirect, IsDlgButtonChecked(dialog, IDC_RUBY_DIRECT) == BST_CHECKED);
    setFlag(FlagEveryTime, IsDlgButtonChecked(dialog, IDC_RUBY_EVERY_TIME) == BST_CHECKED);
    if (job.cutCount > 0) {
        std::string_view head = SplitKeyTail(key, job.cutCount).head;
        WriteEntryKey(entry, head.substr(0, SjisCutLength(head, limit)));
    }
    Close(dialog, job, 1, changing ? changedKey.c_str() : nullptr);
}

void OnCommand(HWND dialog, RubyJob& job, int id, int code, HWND control) {
    switch (id) {
    case IDC_RUBY_KEY:
        if (code != EN_UPDATE) break;
        LimitAndRefresh(dialog, job, control);
        if (!ConversionMode(job)) KeyEdited(dialog);
        break;
    case IDC_RUBY_TEXT:
    case IDC_RUBY_CHOICE:
        OnComboNotification(dialog, job, id, code, control);
        break;
    case IDC_RUBY_DIRECT:
        if (code == BN_CLICKED) RefreshPreview(dialog, job, false);
        break;
    case IDC_RUBY_BAR:
        if (code == BN_CLICKED) {
            job.barChoice = IsDlgButtonChecked(dialog, IDC_RUBY_BAR) == BST_CHECKED ? 1 : 0;
            RefreshPreview(dialog, job, false);
        }
        break;
    case IDC_RUBY_REVERSE:
        if (code == BN_CLICKED) OnReverseConversion(dialog, job);
        break;
    case KindRuby:
    case KindSideDots:
    case KindSideLines:
    case KindNote:
        SwitchKind(dialog, job, id);
        break;
    case ID_RUBY_CUT_MORE:
        OnCutCommand(dialog, job, +1);
        break;
    case ID_RUBY_CUT_FEWER:
        OnCutCommand(dialog, job, -1);
        break;
    case IDOK:
        OnOk(dialog, job);
        break;
    case IDCANCEL:
        Close(dialog, job, 0);
        break;
    }
}

}  // namespace

// Fills the combo with the readings of key; returns how many there are.
size_t FillReadings(HWND dialog, HWND combo, const char* key) {
    std::vector<char> list(CandidateListSize);
    ReadingCandidates(ImeReadingService(dialog), DictionaryReadingService(g_app.readings), key, g_settings.maxStringLen,
                      list.data());
    // These views point into list, so it must outlive the call of FillCombo.
    std::vector<std::string_view> readings = CandidateListItems(list.data());
    FillCombo(combo, readings);
    // Counted before FillCombo drops repeated items, so the combo may hold fewer than this.
    return readings.size();
}

HWND AnnotationField(HWND dialog, const RubyJob& job) { return GetDlgItem(dialog, AnnotationFieldId(job.kind)); }

void RefreshPreview(HWND dialog, RubyJob& job, bool forced) {
    if (!forced && !IsWindowVisible(dialog)) return;
    if (job.kind == -1) return;
    std::string key = GetDlgItemTextSjis(dialog, IDC_RUBY_KEY, kFieldBytes);
    std::string annotation = GetDlgItemTextSjis(dialog, AnnotationFieldId(job.kind), kFieldBytes);
    KeySplit split = SplitKeyTail(key, job.cutCount);
    std::string head(split.head);

    HWND direct = GetDlgItem(dialog, IDC_RUBY_DIRECT);
    bool directOutput = IsWindowEnabled(direct) && IsDlgButtonChecked(dialog, IDC_RUBY_DIRECT) == BST_CHECKED;
    NotationKind kind = static_cast<NotationKind>(job.kind);
    // The key's cut tail is what follows the formatted head.
    NotationContext context = job.context;
    if (!split.tail.empty()) {
        context.afterKnown = true;
        context.after = std::string(split.tail);
    }
    std::string body = directOutput ? annotation : PreviewNotation(dialog, job, kind, head, annotation, context);
    if (directOutput) EnableWindow(GetDlgItem(dialog, IDC_RUBY_BAR), FALSE);
    size_t needed = body.size() + split.tail.size() + 1;
    if (static_cast<size_t>(job.outputCapacity) < needed || !job.outputText) {
        char* grown = static_cast<char*>(std::realloc(job.outputText, needed));
        if (!grown) return;  // the previous output stays
        job.outputText = grown;
        job.outputCapacity = static_cast<int32_t>(needed);
    }
    std::memcpy(job.outputText, body.data(), body.size());
    std::memcpy(job.outputText + body.size(), split.tail.data(), split.tail.size());
    job.outputText[body.size() + split.tail.size()] = '\0';
    SetDlgItemTextSjis(dialog, IDC_RUBY_PREVIEW, job.outputText);
}

INT_PTR CALLBACK RubyDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    RubyJob* job = CurrentRubyJob();
    if (!job || !job->entry) return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        Open(dialog, *job);
        return TRUE;
    case WM_COMMAND:
        OnCommand(dialog, *job, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IDC_RUBY_CUT_SPIN && header->code == UDN_DELTAPOS)
            OnCutSpinDelta(dialog, *job, *reinterpret_cast<const NMUPDOWN*>(lParam));
        return FALSE;  // 0: the up-down control moves its own position
    }
    case WM_TIMER:
        if (wParam != KeyProposalTimer) return FALSE;
        ProposeForKey(dialog, *job);
        return TRUE;
    case WM_SIZING:
        SizeDialog(dialog, *job, *reinterpret_cast<RECT*>(lParam));
        return FALSE;
    case WM_DPICHANGED:
        DialogDpiChanged(*job, *reinterpret_cast<const RECT*>(lParam));
        return FALSE;  // the system's own handling resizes and scales
    }
    return FALSE;
}
