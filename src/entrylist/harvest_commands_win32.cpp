/*
 * Carries out two commands of the main window: taking rubies from text files into the dictionary,
 * and writing the dictionary out as a text file. Both work on g_app.store, return quietly when
 * there is none, and ask for their files through g_harvestCommandSeams. Paths are wide in the
 * dialogs but Shift-JIS everywhere else, so each chosen name has to survive that conversion first.
 * The import reads and settles the texts, lets the user pick pairs, adds them and refills the
 * list; both commands end with a message built from the counts returned.
 */
#include "entrylist/harvest_commands_win32.h"

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <string>

#include "base/app_state_win32.h"
#include "base/filesys.h"
#include "base/settings.h"
#include "base/wait_cursor_win32.h"
#include "dict/data_file.h"
#include "dict/dictionary_export.h"
#include "dict/entry_store.h"
#include "dict/harvest.h"
#include "entrylist/entry_list_win32.h"
#include "entrylist/harvest_dialog_win32.h"
#include "text/wintext_win32.h"

namespace {

void Warn(HWND owner, const std::wstring& text) { MessageBoxW(owner, text.c_str(), L"Yomix", MB_OK | MB_ICONWARNING); }
void Inform(HWND owner, const std::wstring& text) {
    MessageBoxW(owner, text.c_str(), L"Yomix", MB_OK | MB_ICONINFORMATION);
}

std::wstring Quoted(const std::string& sjisPath) { return L"\"" + ToWide(sjisPath) + L"\""; }
std::wstring Number(size_t n) { return std::to_wstring(n); }

// A path the program can name (Shift-JIS) or a warning that it cannot.
bool SjisPathOf(HWND owner, const std::wstring& wide, std::string& sjis) {
    if (ToSjisExact(wide, sjis)) return true;
    Warn(owner, L"\"" + wide + L"\"にはシフトJISで表せない文字が含まれているため、開けません。");
    return false;
}

// The common file dialog's record for texts, on buffer.
OPENFILENAMEW TextFileDialog(HWND owner, std::wstring& buffer, const wchar_t* title) {
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    // The list of filters must end with two NULs: one is written here, the literal's own
    // terminator is the other.
    ofn.lpstrFilter = L"テキスト ファイル (*.txt)\0*.txt\0全てのファイル (*.*)\0*.*\0";
    // The record points into the caller's buffer, which must therefore stay alive and keep its
    // size until the dialog has returned.
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrTitle = title;
    return ofn;
}

bool ChooseTextsWithDialog(HWND owner, std::vector<std::string>& paths) {
    // Room for many names at once; the first string is the folder when more follow.
    std::wstring buffer(1 << 16, L'\0');
    OPENFILENAMEW ofn = TextFileDialog(owner, buffer, L"ルビを取り込むテキストを選択");
    ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetOpenFileNameW(&ofn)) {
        // Cancelling also lands here and stays silent, since CommDlgExtendedError then returns 0.
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) Warn(owner, L"選択されたファイルが多すぎます。");
        return false;
    }
    std::vector<std::wstring> parts;
    // The names lie one after another, each ended by a NUL, and an empty string ends them. Folder
    // "C:\t", "a.txt" and "b.txt" give three parts and so two paths; a single file comes as one
    // part that is already a full path.
    for (const wchar_t* p = buffer.c_str(); *p; p += parts.back().size() + 1) parts.emplace_back(p);
    std::vector<std::wstring> wide;
    if (parts.size() == 1) {
        wide = parts;
    } else {
        std::wstring folder = parts[0];
        // A drive's root such as "C:\" already ends in a backslash.
        if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
        for (size_t i = 1; i < parts.size(); ++i) wide.push_back(folder + parts[i]);
    }
    paths.clear();
    for (const std::wstring& w : wide) {
        std::string sjis;
        // A name without a Shift-JIS form is warned about and left out, and the others go on; the
        // choice fails only when none remains.
        if (SjisPathOf(owner, w, sjis)) paths.push_back(sjis);
    }
    return !paths.empty();
}

bool ChooseExportWithDialog(HWND owner, std::string& path) {
    std::wstring buffer(32768, L'\0');
    std::wstring initial = ToWide(path);
    // wstring::copy writes no terminator, so one character less than the buffer is allowed and the
    // zero fill supplies the NUL.
    initial.copy(buffer.data(), std::min(initial.size(), buffer.size() - 1));
    OPENFILENAMEW ofn = TextFileDialog(owner, buffer, L"辞書をテキストに書き出す");
    ofn.lpstrDefExt = L"txt";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOREADONLYRETURN | OFN_EXPLORER | OFN_ENABLESIZING;
    if (!GetSaveFileNameW(&ofn)) return false;
    // c_str() makes the conversion stop at the first NUL; the buffer itself would be passed with
    // all its 32768 characters.
    return SjisPathOf(owner, buffer.c_str(), path);
}

// The data file's name with ".txt" in place of its extension, beside it
// (with "-utf8" added when the data file itself ends in ".txt").
std::string ProposedExportName(const char* dataFile) {
    const std::string data = dataFile[0] ? dataFile : "YomixData.tsv";
    std::string path = data;
    size_t name = DataFileFolderLength(path);
    size_t dot = path.rfind('.');
    // A dot in the folder part is no extension and must not cut the path short.
    if (dot != std::string::npos && dot > name) path.erase(dot);
    // "YomixData.tsv" gives "YomixData.txt", but "words.txt" would give its own name again and so
    // becomes "words-utf8.txt".
    return path + (path + ".txt" == data ? "-utf8.txt" : ".txt");
}

std::wstring WhyNotRead(const TextFailure& f) {
    const std::wstring line = Number(f.line) + L" 行目";
    switch (f.kind) {
    case TextFailure::CannotOpen: return L"開けません。" + ToWide(SysErrorText(f.systemError));
    case TextFailure::TooLarge: return Number(MaxHarvestTextSize >> 20) + L" MB を超えるため、テキストとして読みません。";
    // The decoder's result, examined below, says what is wrong with the contents.
    case TextFailure::NotText: break;
    }
    switch (f.decode) {
    case DecodeResult::NulByte: return line + L"に NUL 文字があり、テキストではありません (UTF-16 にはバイト順マークが要ります)。";
    case DecodeResult::NotUtf8: return L"UTF-8 のバイト順マークで始まりますが、" + line + L"が UTF-8 ではありません。";
    case DecodeResult::NotUtf16: return L"UTF-16 のバイト順マークで始まりますが、" + line + L"が UTF-16 ではありません。";
    case DecodeResult::NeitherForm: return line + L"が UTF-8 でもシフトJIS でもありません。";
    case DecodeResult::Done: break;
    }
    return L"読めません。";
}

std::wstring AddedSummary(const AddedPairs& added) {
    std::wstring text = Number(added.added) + L" 個の項目を辞書に追加しました。";
    if (added.replaced > 0) text += L"\r\n" + Number(added.replaced) + L" 個の項目のルビ文字列を変えました。";
    if (added.noRoom > 0)
        text += L"\r\n辞書の項目数が上限 (" + Number(g_app.store->maxEntries) + L" 個) に達したため、" +
                Number(added.noRoom) + L" 組は追加しませんでした。";
    if (added.present > 0)
        text += L"\r\n" + Number(added.present) + L" 組は、キー文字列がその間に辞書に入ったため追加しませんでした。";
    return text;
}

}  // namespace

// The commands reach the two choosers only through this record, so assigning other functions here
// replaces the dialogs.
HarvestCommandSeams g_harvestCommandSeams{ChooseTextsWithDialog, ChooseExportWithDialog};

void ImportRubiesFromTexts(HWND mainWindow) {
    EntryStore* store = g_app.store;
    std::vector<std::string> paths;
    if (!store || !g_harvestCommandSeams.chooseTexts(mainWindow, paths)) return;
    RubyHarvest harvest;
    std::wstring failures;
    {
        WaitCursor wait(mainWindow);
        for (const std::string& path : paths) {
            TextFailure failure;
            if (!HarvestTextFile(harvest, path, failure)) failures += L"\r\n" + Quoted(path) + L": " + WhyNotRead(failure);
        }
        // Runs once, after all texts are in the harvest and before anything is counted or shown,
        // because it settles the pairs against the store and its string length limit.
        SettleHarvest(harvest, store->maxStringLen, store);
    }
    if (!failures.empty()) Warn(mainWindow, L"次のテキストは読み込めませんでした。" + failures);
    if (harvest.texts == 0) return;
    const HarvestCounts counts = CountHarvest(harvest);
    // Must come before the comparison with known: with no pairs both counts are 0, and the user
    // would be told that all rubies are in the dictionary.
    if (counts.pairs == 0) {
        Inform(mainWindow, L"選択されたテキストにルビはありませんでした。");
        return;
    }
    if (counts.pairs == counts.known) {
        Inform(mainWindow, L"テキストのルビ " + Number(counts.pairs) + L" 組は、全て辞書にあります。");
        return;
    }
    // Holds pointers, not copies, so the harvest has to stay unchanged until AddHarvestedPairs has
    // run.
    std::vector<const HarvestedPair*> chosen;
    if (!RunHarvestDialog(mainWindow, harvest, chosen) || chosen.empty()) return;
    AddedPairs added;
    {
        WaitCursor wait(mainWindow);
        added = AddHarvestedPairs(*store, chosen, g_settings.defaultFlags);
        // The list's rows are an index of their own, so added entries show only after a refill.
        // The block ends the wait cursor before the summary's message box opens.
        RefillList(true);
    }
    Inform(mainWindow, AddedSummary(added));
}

void ExportDictionaryAsText(HWND mainWindow) {
    EntryStore* store = g_app.store;
    if (!store) return;
    // Goes in as the name the dialog proposes and comes back as the user's choice.
    std::string path = ProposedExportName(store->FileName());
    if (!g_harvestCommandSeams.chooseExport(mainWindow, path)) return;
    ExportOutcome outcome;
    {
        WaitCursor wait(mainWindow);
        outcome = ExportDictionary(*store, path);
    }
    switch (outcome.result) {
    case ExportOutcome::DataFileItself:
        Warn(mainWindow, Quoted(path) + L"は辞書のデータファイルそのものです。別のファイルに書き出してください。");
        return;
    case ExportOutcome::Failed:
        Warn(mainWindow, Quoted(path) + L"に書き出せませんでした。\r\n" + ToWide(SysErrorText(outcome.error)));
        return;
    case ExportOutcome::Done: break;
    }
    std::wstring text = Number(outcome.entries) + L" 個の項目を" + Quoted(path) + L"に UTF-8 で書き出しました。";
    if (outcome.lossy > 0)
        text += L"\r\n" + Number(outcome.lossy) + L" 個の項目にシフトJISでないバイトがあり、U+FFFD として書きました。";
    Inform(mainWindow, text);
}
