#include "convert/conversion_win32.h"

#include <string>

#include "base/app_state_win32.h"
#include "base/open_dialogs_win32.h"
#include "convert/dialog_conversion_win32.h"
#include "convert/editor_session_win32.h"
#include "convert/selection_key.h"
#include "convert/text_around_win32.h"
#include "dict/entry_store.h"
#include "entrylist/entry_list_win32.h"
#include "notation/notation.h"
#include "text/wintext_win32.h"

namespace {

// What a request learnt of the found entry, read under the store's lock: a
// dialog thread may be rewriting the entry meanwhile.
struct FoundEntry {
    Entry* entry = nullptr;
    bool asksEveryTime = false;
    std::string notation;
};

FoundEntry LookUp(const std::string& key, const NotationContext& context) {
    FoundEntry found;
    StoreLockGuard lock(g_app.store);
    found.entry = g_app.store->Find(key.c_str(), true);
    if (found.entry) {
        found.asksEveryTime = (found.entry->flags & FlagEveryTime) != 0;
        found.notation = FormatNotationString(KindRuby, found.entry->key, found.entry->ruby, context);
    }
    return found;
}

// What the formatter knows of the key's surroundings: the text around the
// selection, read before the capture, and the rest of the selection after
// the key when the key was cut from it.
NotationContext SelectionContext(const TextAround& around, const CapturedSelection& selection) {
    std::u16string_view tail(reinterpret_cast<const char16_t*>(selection.tail.data()), selection.tail.size());
    return KeyContext(around, tail, g_settings.barWhenUnknown == 1 ? BarRule::Always : BarRule::Needed);
}

struct Request {
    HWND target;
    HWND owner;
    int keyNumber;
    ConversionEnd end = ConversionEnd::Ended;
    Entry* pasted = nullptr;  // the entry whose notation went into the editor
};

// The steps of one request, on its session's thread.
void RequestSteps(EditorSession& session, Request& request) {
    const SharedBlock& shared = *g_app.shared;
    if (request.keyNumber == 3 && (shared.selWordKey.vk != 0 || shared.selWordKey.modifiers != 0) &&
        session.PressKey(shared.selWordKey) == StepEnd::GivenUp) {
        request.end = ConversionEnd::GivenUp;
        return;
    }

    // What is read from the editor window itself, without keys or the
    // clipboard, is read here: the selection is in place, and nothing has
    // been sent to the editor for it yet.
    const TextAround around = ReadTextAround(request.target, TextAroundBudget(session.Wait().timeoutMs));
    if (FollowedByRuby(around)) {
        request.end = ConversionEnd::AlreadyAnnotated;
        return;
    }

    // The capture key overwrites the clipboard: without a whole copy of what
    // the user had there, nothing is sent to the editor.
    switch (session.SaveUserClipboard()) {
    case SaveEnd::Saved:
        break;
    case SaveEnd::Busy:
        request.end = ConversionEnd::GivenUp;
        return;
    case SaveEnd::Incomplete:
        request.end = ConversionEnd::ClipboardNotSaved;
        return;
    }

    const bool byCut = g_settings.getKeyString == 1;
    const StepEnd captured = session.Capture(byCut ? shared.cutKey : shared.copyKey, byCut, shared.undoKey);
    if (captured == StepEnd::GivenUp) request.end = ConversionEnd::GivenUp;
    if (captured == StepEnd::GivenUp || captured == StepEnd::NotPosted) return;

    // Nothing copied, or no text among what was: the dialog opens on an empty key.
    CapturedSelection selection;
    const bool haveText = captured == StepEnd::Done && session.ReadSelection(g_settings.maxStringLen, selection);
    if (haveText && !selection.exact) {
        request.end = ConversionEnd::NotShiftJis;  // a cut selection goes back
        return;
    }
    const NotationContext context = SelectionContext(around, selection);
    FoundEntry found = haveText ? LookUp(selection.key, context) : FoundEntry{};

    if (UseImmediateOutput(found.entry != nullptr, found.asksEveryTime, request.keyNumber, g_settings.unuseEveryTime)) {
        const StepEnd pasted = session.Paste(ToWide(found.notation) + selection.tail, shared.pasteKey);
        if (pasted == StepEnd::Done) request.pasted = found.entry;
        if (pasted == StepEnd::GivenUp) request.end = ConversionEnd::GivenUp;
    } else if (StartConversionDialog(found.entry, selection, context, byCut, request.target, request.owner)) {
        session.HandOver();
    }
}

}  // namespace

ConversionEnd RunConversionRequest(HWND target, HWND owner, int keyNumber) {
    if (!target || !owner) return ConversionEnd::Ended;
    // A request that arrives during another exchange is dropped: waiting here
    // would stall the main window while a dialog thread pastes.
    Request request{target, owner, keyNumber};
    if (g_app.idle == 0 ||
        !RunEditorSession(target, owner, SessionLock::DropWhenBusy,
                          [&request](EditorSession& session) { RequestSteps(session, request); })) {
        ClearOwnerEntry(owner);
        return ConversionEnd::Ended;
    }
    if (request.pasted) MoveEntryRowToTop(request.pasted);
    return request.end;
}

const wchar_t* ConversionNotice(ConversionEnd end) {
    switch (end) {
    case ConversionEnd::NotShiftJis:
        return L"選択された文字列に Shift-JIS で表せない文字が含まれているため、変換しませんでした。";
    case ConversionEnd::ClipboardNotSaved:
        return L"クリップボードの内容を退避できなかったため、変換しませんでした。クリップボードはそのままです。";
    case ConversionEnd::GivenUp:
        return L"エディタが時間内に応答しなかったため、変換を中止しました。クリップボードの内容は元に戻します。";
    case ConversionEnd::AlreadyAnnotated:
        return L"選択された文字列の直後にルビ（《》）があるため、変換しませんでした。";
    case ConversionEnd::Ended:
        break;
    }
    return nullptr;
}
