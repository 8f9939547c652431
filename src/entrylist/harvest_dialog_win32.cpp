/*
 * Shows the harvested pairs in a modal dialog with a check-box list and hands back pointers to the
 * ticked ones. RunHarvestDialog keeps a DialogState on its stack and passes it through
 * WM_INITDIALOG into DWLP_USER, where the notification handlers find it. FillList builds the rows
 * once, and a row's index there is its item index in the list, which texts, ticks and drawing rely
 * on. The ticks themselves live in the list's state images; OnItemChanged follows them to keep the
 * count and one ticked reading per key.
 */
#include "entrylist/harvest_dialog_win32.h"

#include <commctrl.h>

#include <iterator>
#include <string>
#include <unordered_map>

#include "base/app_state_win32.h"
#include "base/centre_win32.h"
#include "entrylist/list_columns_win32.h"
#include "res/harvest_dialog_ids.h"
#include "res/resource.h"
#include "text/codepage.h"
#include "text/wintext_win32.h"

namespace {

// State images of a row with a check box: none, unticked, ticked.
enum : UINT { NoBox = 0, Unticked = 1, Ticked = 2 };

// Points into the harvest, which must outlive the dialog; the list control is given pointers into
// texts, so a row must not change while it is shown.
struct Row {
    const HarvestedPair* pair;
    std::wstring texts[4];  // the columns' texts
};

constexpr ListColumn kColumns[] = {
    {L"キー文字列", LVCFMT_LEFT, 110}, {L"ルビ文字列", LVCFMT_LEFT, 130}, {L"回数", LVCFMT_RIGHT, 44},
    {L"状態", LVCFMT_LEFT, 230}};

struct DialogState {
    const RubyHarvest* harvest;
    std::vector<const HarvestedPair*>* chosen;
    std::vector<Row> rows;
    // Indices into rows by base, so that a tick can find the rival readings of its key without
    // scanning the list.
    std::unordered_map<std::string, std::vector<int>> rowsOfKey;
    // Moved only by OnItemChanged, one change at a time; the OK button is enabled while it is
    // above zero.
    size_t ticked = 0;
};

DialogState& StateOf(HWND dialog) { return *reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER)); }
HWND ListOf(HWND dialog) { return GetDlgItem(dialog, IDC_HARVEST_LIST); }

std::wstring FromUtf8(const std::string& utf8) {
    std::u16string wide;
    Utf8ToUtf16(utf8, wide);
    return std::wstring(wide.begin(), wide.end());
}

const wchar_t* RefusalText(PairRefusal r) {
    switch (r) {
    case PairRefusal::NoShiftJisForm: return L"シフトJISにない文字を含む";
    case PairRefusal::NotationInBase: return L"キー文字列に注記の記号を含む";
    case PairRefusal::NotationInReading: return L"ルビ文字列に注記の記号を含む";
    case PairRefusal::ControlCharacter: return L"タブなどの制御文字を含む";
    case PairRefusal::EmptyReading: return L"ルビ文字列が空";
    case PairRefusal::KanaBase: return L"キー文字列が仮名だけ";
    case PairRefusal::BaseTooLong: return L"キー文字列が長すぎる";
    case PairRefusal::ReadingTooLong: return L"ルビ文字列が長すぎる";
    case PairRefusal::None: break;
    }
    return L"";
}

std::wstring StateText(const HarvestedPair& p) {
    switch (p.state) {
    case PairState::New: return L"新規";
    case PairState::OtherReading: return L"別の読み (多い読み: " + ToWide(p.other) + L")";
    case PairState::Conflict: return L"辞書と異なる (辞書: " + ToWide(p.other) + L")";
    case PairState::Known: return L"辞書にある";
    case PairState::NotEntry: return std::wstring(L"登録できない: ") + RefusalText(p.refusal);
    }
    return std::wstring();
}

Row RowOf(const HarvestedPair& p) {
    // A pair without a Shift-JIS form is displayed from its UTF-8 copies; the others are converted
    // from base and reading.
    const bool shown = p.refusal == PairRefusal::NoShiftJisForm;
    return Row{&p,
               {shown ? FromUtf8(p.shownBase) : ToWide(p.base), shown ? FromUtf8(p.shownReading) : ToWide(p.reading),
                std::to_wstring(p.count), StateText(p)}};
}

UINT BoxOf(HWND list, int row) {
    // The state image index sits in bits 12 to 15: a state of 0x2000 gives 2, Ticked.
    return (static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK)) & LVIS_STATEIMAGEMASK) >> 12;
}

// The mask covers the image bits alone, so selection and focus stay as they are. The list reports
// the change like a user's click, which brings it to OnItemChanging and OnItemChanged.
void SetBox(HWND list, int row, UINT box) {
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(box);
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

// The box a row starts with: new pairs ticked, refused ones without a box.
UINT FirstBox(const HarvestedPair& p) {
    if (p.state == PairState::NotEntry) return NoBox;
    return p.state == PairState::New ? Ticked : Unticked;
}

void ShowSummary(HWND dialog, const RubyHarvest& harvest) {
    HarvestCounts c = CountHarvest(harvest);
    std::wstring text = std::to_wstring(harvest.texts) + L" 個のテキストに " + std::to_wstring(c.pairs) +
                        L" 組のルビがありました。チェックした組を辞書に追加します。\r\n新規 " + std::to_wstring(c.added) +
                        L"、別の読み " + std::to_wstring(c.otherReadings) + L"、辞書と異なる " +
                        std::to_wstring(c.conflicts) + L"、登録できない " + std::to_wstring(c.notEntries) +
                        L"、辞書にある " + std::to_wstring(c.known) + L" (一覧にはありません)";
    SetDlgItemTextW(dialog, IDC_HARVEST_SUMMARY, text.c_str());
}

void FillList(HWND dialog, DialogState& state) {
    HWND list = ListOf(dialog);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                 LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    InsertColumns(list, kColumns, std::size(kColumns));
    for (const HarvestedPair& p : state.harvest->pairs) {
        if (p.state == PairState::Known) continue;
        // The size before the push is the index the new row gets. The rows are all in place before
        // the first insert because the list's notifications look them up.
        state.rowsOfKey[p.base].push_back(static_cast<int>(state.rows.size()));
        state.rows.push_back(RowOf(p));
    }
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_SETITEMCOUNT, state.rows.size(), 0);
    for (int i = 0; i < static_cast<int>(state.rows.size()); ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        for (item.iSubItem = 1; item.iSubItem < 4; ++item.iSubItem)
            SendMessageW(list, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
        // Inserting with LVS_EX_CHECKBOXES gives an item an unticked box, so the starting box is
        // set afterwards; a tick set here is counted by OnItemChanged.
        SetBox(list, i, FirstBox(*state.rows[i].pair));
    }
    LVITEMW focus{};
    focus.stateMask = focus.state = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&focus));
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

void SetAllBoxes(HWND dialog, bool newOnes) {
    DialogState& state = StateOf(dialog);
    HWND list = ListOf(dialog);
    for (int i = 0; i < static_cast<int>(state.rows.size()); ++i) {
        const HarvestedPair& p = *state.rows[i].pair;
        // Refused rows are passed over. Ticking the new pairs also unticks the other rows that
        // have a box, so readings chosen by hand are dropped.
        if (p.state != PairState::NotEntry) SetBox(list, i, newOnes && p.state == PairState::New ? Ticked : Unticked);
    }
}

// A box that changes: refused rows keep none; a ticked reading unticks the
// other readings of its key, since the dictionary keeps one reading a key.
// Returns true to refuse the change.
bool OnItemChanging(HWND dialog, const NMLISTVIEW& change) {
    if (!(change.uChanged & LVIF_STATE) || change.iItem < 0) return false;
    const UINT box = (change.uNewState & LVIS_STATEIMAGEMASK) >> 12;
    const UINT before = (change.uOldState & LVIS_STATEIMAGEMASK) >> 12;
    // Selection and focus changes arrive here too, with the same box before and after, and must go
    // through.
    if (box == before) return false;
    DialogState& state = StateOf(dialog);
    if (static_cast<size_t>(change.iItem) >= state.rows.size()) return false;
    // Clearing the box of a refused row stays allowed, as FillList sets NoBox on such rows through
    // this same path.
    return state.rows[change.iItem].pair->state == PairState::NotEntry && box != NoBox;
}

void OnItemChanged(HWND dialog, const NMLISTVIEW& change) {
    if (!(change.uChanged & LVIF_STATE) || change.iItem < 0) return;
    const UINT box = (change.uNewState & LVIS_STATEIMAGEMASK) >> 12;
    const UINT before = (change.uOldState & LVIS_STATEIMAGEMASK) >> 12;
    if (box == before) return;
    DialogState& state = StateOf(dialog);
    if (static_cast<size_t>(change.iItem) >= state.rows.size()) return;
    if (before == Ticked) --state.ticked;
    if (box == Ticked) {
        ++state.ticked;
        for (int other : state.rowsOfKey[state.rows[change.iItem].pair->base]) {
            // SetBox re-enters this function for the other row, which lowers the count: with A
            // ticked, ticking B raises it from 1 to 2 and unticking A brings it back to 1. The
            // nested call sees Unticked and goes no deeper.
            if (other != change.iItem && BoxOf(ListOf(dialog), other) == Ticked) SetBox(ListOf(dialog), other, Unticked);
        }
    }
    EnableWindow(GetDlgItem(dialog, IDOK), state.ticked > 0);
}

LRESULT OnCustomDraw(HWND dialog, NMLVCUSTOMDRAW& draw) {
    // Without this answer the list sends no per-item stage, and refused rows would not turn grey.
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    const DialogState& state = StateOf(dialog);
    size_t row = draw.nmcd.dwItemSpec;
    if (row < state.rows.size() && state.rows[row].pair->state == PairState::NotEntry)
        draw.clrText = GetSysColor(COLOR_GRAYTEXT);
    return CDRF_DODEFAULT;
}

bool OnNotify(HWND dialog, NMHDR& header, LRESULT& result) {
    if (header.idFrom != IDC_HARVEST_LIST) return false;
    result = 0;
    switch (header.code) {
    case LVN_GETDISPINFOW: {
        auto& info = reinterpret_cast<NMLVDISPINFOW&>(header);
        const DialogState& state = StateOf(dialog);
        // The cast turns a negative item index into a huge one, which the bound then rejects. The
        // list gets a pointer to the row's own string, not a copy.
        if ((info.item.mask & LVIF_TEXT) && static_cast<size_t>(info.item.iItem) < state.rows.size() &&
            info.item.iSubItem >= 0 && info.item.iSubItem < 4)
            info.item.pszText = const_cast<wchar_t*>(state.rows[info.item.iItem].texts[info.item.iSubItem].c_str());
        return true;
    }
    case LVN_ITEMCHANGING: result = OnItemChanging(dialog, reinterpret_cast<NMLISTVIEW&>(header)) ? TRUE : FALSE; return true;
    case LVN_ITEMCHANGED: OnItemChanged(dialog, reinterpret_cast<NMLISTVIEW&>(header)); return true;
    case NM_CUSTOMDRAW: result = OnCustomDraw(dialog, reinterpret_cast<NMLVCUSTOMDRAW&>(header)); return true;
    default: return false;
    }
}

void TakeTicked(HWND dialog) {
    DialogState& state = StateOf(dialog);
    state.chosen->clear();
    for (int i = 0; i < static_cast<int>(state.rows.size()); ++i) {
        if (BoxOf(ListOf(dialog), i) == Ticked) state.chosen->push_back(state.rows[i].pair);
    }
}

INT_PTR CALLBACK HarvestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // Stored before FillList, whose inserts and ticks already send notifications that read the
        // state through StateOf.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        DialogState& state = *reinterpret_cast<DialogState*>(lParam);
        ShowSummary(dialog, *state.harvest);
        FillList(dialog, state);
        // Covers a list where no box has changed, such as an empty one, for which OnItemChanged
        // has not set the button.
        EnableWindow(GetDlgItem(dialog, IDOK), state.ticked > 0);
        CentreOnOwner(dialog);
        return TRUE;
    }
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (!OnNotify(dialog, *reinterpret_cast<NMHDR*>(lParam), result)) return FALSE;
        // A dialog procedure's return value only says whether the message was handled; the list
        // reads its answer from DWLP_MSGRESULT, so a refused tick or the draw flags must go there.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            TakeTicked(dialog);
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case IDC_HARVEST_CHECK_NEW: SetAllBoxes(dialog, true); return TRUE;
        case IDC_HARVEST_CHECK_NONE: SetAllBoxes(dialog, false); return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

}  // namespace

bool RunHarvestDialog(HWND owner, const RubyHarvest& harvest, std::vector<const HarvestedPair*>& chosen) {
    DialogState state{&harvest, &chosen, {}, {}, 0};
    // Cleared up front so that cancelling, or a dialog that fails to open, leaves no pairs behind.
    chosen.clear();
    INT_PTR result = DialogBoxParamW(g_app.instance, MAKEINTRESOURCEW(IDD_HARVEST), owner, HarvestDialogProc,
                                     reinterpret_cast<LPARAM>(&state));
    return result == IDOK;
}
