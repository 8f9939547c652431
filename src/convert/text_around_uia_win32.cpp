#include "convert/text_around_uia_win32.h"

#include <objbase.h>
#include <oleauto.h>

#include <new>
#include <string>
#include <utility>

namespace {

// The few UI Automation client interfaces used here, declared slot by slot
// in their published order (the compiler's headers lack them). Slots that are
// never called are placeholders that keep the order.
struct UiaTextRange : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Clone(UiaTextRange** range) = 0;  // 3
    virtual HRESULT STDMETHODCALLTYPE Compare_() = 0;                   // 4
    virtual HRESULT STDMETHODCALLTYPE CompareEndpoints_() = 0;          // 5
    virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit_() = 0;     // 6
    virtual HRESULT STDMETHODCALLTYPE FindAttribute_() = 0;             // 7
    virtual HRESULT STDMETHODCALLTYPE FindText_() = 0;                  // 8
    virtual HRESULT STDMETHODCALLTYPE GetAttributeValue_() = 0;         // 9
    virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles_() = 0;     // 10
    virtual HRESULT STDMETHODCALLTYPE GetEnclosingElement_() = 0;       // 11
    virtual HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* text) = 0;                       // 12
    virtual HRESULT STDMETHODCALLTYPE Move_() = 0;                                                  // 13
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(int endpoint, int unit, int count, int* moved) = 0;  // 14
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByRange(int endpoint, UiaTextRange* range, int targetEndpoint) = 0;  // 15
};

struct UiaTextRangeArray : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetLength(int* length) = 0;                     // 3
    virtual HRESULT STDMETHODCALLTYPE GetElement(int index, UiaTextRange** range) = 0;  // 4
};

struct UiaTextPattern : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE RangeFromPoint_() = 0;                      // 3
    virtual HRESULT STDMETHODCALLTYPE RangeFromChild_() = 0;                      // 4
    virtual HRESULT STDMETHODCALLTYPE GetSelection(UiaTextRangeArray** ranges) = 0;  // 5
};

struct UiaElement : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetFocus_() = 0;                    // 3
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeId_() = 0;                // 4
    virtual HRESULT STDMETHODCALLTYPE FindFirst_() = 0;                   // 5
    virtual HRESULT STDMETHODCALLTYPE FindAll_() = 0;                     // 6
    virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache_() = 0;         // 7
    virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache_() = 0;           // 8
    virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache_() = 0;           // 9
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue_() = 0;     // 10
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx_() = 0;   // 11
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValue_() = 0;      // 12
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValueEx_() = 0;    // 13
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(int pattern, REFIID iid, void** object) = 0;  // 14
    virtual HRESULT STDMETHODCALLTYPE GetCachedPatternAs_() = 0;          // 15
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPattern_() = 0;           // 16
    virtual HRESULT STDMETHODCALLTYPE GetCachedPattern_() = 0;            // 17
    virtual HRESULT STDMETHODCALLTYPE GetCachedParent_() = 0;             // 18
    virtual HRESULT STDMETHODCALLTYPE GetCachedChildren_() = 0;           // 19
    virtual HRESULT STDMETHODCALLTYPE GetCurrentProcessId(int* id) = 0;   // 20
};

struct UiaAutomation : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CompareElements_() = 0;                   // 3
    virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds_() = 0;                 // 4
    virtual HRESULT STDMETHODCALLTYPE GetRootElement_() = 0;                    // 5
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle_() = 0;                 // 6
    virtual HRESULT STDMETHODCALLTYPE ElementFromPoint_() = 0;                  // 7
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElement(UiaElement** element) = 0;  // 8
};

constexpr CLSID kAutomationClass = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
constexpr IID kAutomationIid = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
constexpr IID kTextPatternIid = {0x32eba289, 0x3583, 0x42c9, {0x9c, 0x59, 0x3b, 0x6d, 0x9a, 0x1e, 0x9b, 0x6a}};
constexpr int kTextPatternId = 10014;
enum : int { EndpointStart = 0, EndpointEnd = 1, UnitCharacter = 0 };

// Holds one reference and gives it back at the end of its scope.
template <typename T>
struct Held {
    T* p = nullptr;
    ~Held() { if (p) p->Release(); }
    T** Out() { return &p; }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

std::u16string TakeText(BSTR text) {
    std::u16string out;
    if (text) out.assign(reinterpret_cast<const char16_t*>(text), SysStringLen(text));
    SysFreeString(text);
    return out;
}

// The text of a copy of selection, one of its ends moved onto the other and
// the other moved count characters away.
bool TextBeside(UiaTextRange* selection, bool before, int count, std::u16string& text) {
    Held<UiaTextRange> range;
    if (FAILED(selection->Clone(range.Out())) || !range) return false;
    int moved = 0;
    // Before: the copy's end goes to the selection's start, then its start
    // goes back; after: its start goes to the selection's end, its end on.
    const int fixed = before ? EndpointEnd : EndpointStart;
    const int moving = before ? EndpointStart : EndpointEnd;
    if (FAILED(range->MoveEndpointByRange(fixed, selection, moving)) ||
        FAILED(range->MoveEndpointByUnit(moving, UnitCharacter, before ? -count : count, &moved)))
        return false;
    BSTR read = nullptr;
    if (FAILED(range->GetText(-1, &read))) return false;
    text = TakeText(read);
    return true;
}

// The focused element of the editor's own process, if it has a text pattern.
bool ReadFocused(DWORD processId, TextAround& around) {
    Held<UiaAutomation> automation;
    if (FAILED(CoCreateInstance(kAutomationClass, nullptr, CLSCTX_INPROC_SERVER, kAutomationIid,
                                reinterpret_cast<void**>(automation.Out()))) ||
        !automation)
        return false;
    Held<UiaElement> element;
    int process = 0;
    if (FAILED(automation->GetFocusedElement(element.Out())) || !element ||
        FAILED(element->GetCurrentProcessId(&process)) || static_cast<DWORD>(process) != processId)
        return false;
    Held<UiaTextPattern> pattern;
    if (FAILED(element->GetCurrentPatternAs(kTextPatternId, kTextPatternIid, reinterpret_cast<void**>(pattern.Out()))) ||
        !pattern)
        return false;
    Held<UiaTextRangeArray> ranges;
    int count = 0;
    if (FAILED(pattern->GetSelection(ranges.Out())) || !ranges || FAILED(ranges->GetLength(&count)) || count < 1)
        return false;
    Held<UiaTextRange> first, last;
    if (FAILED(ranges->GetElement(0, first.Out())) || !first || FAILED(ranges->GetElement(count - 1, last.Out())) ||
        !last)
        return false;
    around.beforeKnown = TextBeside(first.p, true, static_cast<int>(TextBeforeKept), around.before);
    around.afterKnown = TextBeside(last.p, false, static_cast<int>(TextAfterKept), around.after);
    return around.beforeKnown || around.afterKnown;
}

// Shared by the asking thread and the worker; the last one to let go frees it.
struct Request {
    DWORD processId = 0;
    TextAround around;
    bool read = false;
    LONG holders = 2;
};

void LetGo(Request* request) {
    if (InterlockedDecrement(&request->holders) == 0) delete request;
}

DWORD WINAPI ReadOnWorker(void* parameter) {
    auto* request = static_cast<Request*>(parameter);
    if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        request->read = ReadFocused(request->processId, request->around);
        CoUninitialize();
    }
    LetGo(request);
    return 0;
}

}  // namespace

bool ReadTextAroundByAutomation(HWND target, DWORD budgetMs, TextAround& around) {
    auto* request = new (std::nothrow) Request;
    if (!request) return false;
    if (!GetWindowThreadProcessId(target, &request->processId)) {
        delete request;
        return false;
    }
    HANDLE worker = CreateThread(nullptr, 0, ReadOnWorker, request, 0, nullptr);
    if (!worker) {
        delete request;
        return false;
    }
    // An editor that does not answer in time keeps the worker waiting, not
    // the conversion; the worker ends whenever its calls return.
    bool finished = WaitForSingleObject(worker, budgetMs) == WAIT_OBJECT_0;
    CloseHandle(worker);
    bool read = finished && request->read;
    if (read) around = std::move(request->around);
    LetGo(request);
    return read;
}
