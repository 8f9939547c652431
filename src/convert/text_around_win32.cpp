#include "convert/text_around_win32.h"

#include <string>
#include <utility>

#include "convert/text_around_uia_win32.h"

namespace {

// The control answers in a moment when it answers at all.
constexpr DWORD kMostBudgetMs = 300;

bool StartsWithNoCase(const wchar_t* text, const wchar_t* prefix) {
    size_t n = lstrlenW(prefix);
    return static_cast<size_t>(lstrlenW(text)) >= n &&
           CompareStringOrdinal(text, static_cast<int>(n), prefix, static_cast<int>(n), TRUE) == CSTR_EQUAL;
}

// Edit controls, also under another class name (superclassed), and the rich
// edit controls of every version answer the same messages.
bool IsTextControl(HWND window) {
    wchar_t real[64] = {}, name[64] = {};
    RealGetWindowClassW(window, real, 64);
    GetClassNameW(window, name, 64);
    return lstrcmpiW(real, L"Edit") == 0 || lstrcmpiW(name, L"Edit") == 0 || StartsWithNoCase(real, L"RichEdit") ||
           StartsWithNoCase(name, L"RichEdit");
}

// Messages to the control, each given what is left of the budget; after the
// first that goes unanswered, nothing more is asked.
struct ControlAsker {
    HWND window;
    ULONGLONG deadline;
    bool ok = true;

    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
        if (!ok) return 0;
        ULONGLONG now = GetTickCount64();
        DWORD_PTR result = 0;
        if (now >= deadline ||
            !SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT,
                                 static_cast<UINT>(deadline - now), &result)) {
            ok = false;
            return 0;
        }
        return static_cast<LRESULT>(result);
    }

    // The text of one line of the control (a display line when it wraps);
    // lines longer than a message can carry are not read. The buffer is
    // twice the line: Wine carries back to another process as many bytes as
    // the size word gives characters, which would lose the line's second half.
    bool LineText(LRESULT line, LRESULT lineStart, std::u16string& text) {
        LRESULT length = Send(EM_LINELENGTH, static_cast<WPARAM>(lineStart), 0);
        if (!ok || length < 0 || length > 0x7FF0) return false;
        std::u16string buffer(2 * static_cast<size_t>(length) + 2, u'\0');
        *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(buffer.size());
        LRESULT copied = Send(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer.data()));
        if (!ok || copied < 0 || static_cast<size_t>(copied) > buffer.size()) return false;
        buffer.resize(static_cast<size_t>(copied));
        text = std::move(buffer);
        return true;
    }
};

// The selection's line up to the selection, joining the display lines of a
// line that the control wraps (no line break between them), and from the
// selection's end to the line's end.
bool ReadControl(HWND control, DWORD budgetMs, TextAround& around) {
    ControlAsker ask{control, GetTickCount64() + budgetMs};
    DWORD start = 0, end = 0;
    ask.Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (!ask.ok) return false;
    if (start > end) std::swap(start, end);
    around.caretOnly = start == end;

    LRESULT line = ask.Send(EM_LINEFROMCHAR, start, 0);
    LRESULT lineStart = ask.Send(EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    std::u16string text;
    if (!ask.ok || lineStart < 0 || lineStart > static_cast<LRESULT>(start) || !ask.LineText(line, lineStart, text))
        return false;
    std::u16string before = text.substr(0, start - static_cast<DWORD>(lineStart));
    while (line > 0 && before.size() < TextBeforeKept) {
        LRESULT previousStart = ask.Send(EM_LINEINDEX, static_cast<WPARAM>(line - 1), 0);
        LRESULT previousLength = ask.Send(EM_LINELENGTH, static_cast<WPARAM>(previousStart), 0);
        if (!ask.ok || previousStart < 0 || previousStart + previousLength != lineStart) break;  // a line break
        if (!ask.LineText(line - 1, previousStart, text)) return false;
        before = text.substr(0, static_cast<size_t>(previousLength)) + before;
        --line;
        lineStart = previousStart;
    }
    around.beforeKnown = true;
    around.before = std::move(before);

    LRESULT endLine = ask.Send(EM_LINEFROMCHAR, end, 0);
    LRESULT endLineStart = ask.Send(EM_LINEINDEX, static_cast<WPARAM>(endLine), 0);
    if (!ask.ok || endLineStart < 0 || endLineStart > static_cast<LRESULT>(end) ||
        !ask.LineText(endLine, endLineStart, text))
        return true;
    size_t offset = end - static_cast<DWORD>(endLineStart);
    std::u16string after = offset < text.size() ? text.substr(offset) : std::u16string();
    if (after.empty()) {
        // At the end of a display line: a line that wraps goes on in the next.
        LRESULT length = ask.Send(EM_LINELENGTH, static_cast<WPARAM>(endLineStart), 0);
        LRESULT nextStart = ask.Send(EM_LINEINDEX, static_cast<WPARAM>(endLine + 1), 0);
        if (ask.ok && nextStart > endLineStart && nextStart == endLineStart + length &&
            !ask.LineText(endLine + 1, nextStart, after))
            return true;
    }
    if (!ask.ok) return true;
    around.afterKnown = true;
    around.after = std::move(after);
    return true;
}

}  // namespace

DWORD TextAroundBudget(int editorTimeoutMs) {
    DWORD timeout = editorTimeoutMs > 0 ? static_cast<DWORD>(editorTimeoutMs) : 0;
    return timeout < kMostBudgetMs ? timeout : kMostBudgetMs;
}

TextAround ReadTextAround(HWND target, DWORD budgetMs) {
    TextAround around;
    if (!target || !IsWindow(target)) return around;
    // A control that does not answer its own messages would not answer
    // anything else either.
    bool read = IsTextControl(target) ? ReadControl(target, budgetMs, around)
                                      : ReadTextAroundByAutomation(target, budgetMs, around);
    if (!read) around = TextAround{};
    KeepSelectionLine(around);
    return around;
}
