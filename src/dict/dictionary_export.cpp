/*
 * Turns the dictionary into UTF-8 text and writes it to a file. The target is first compared with
 * the store's data file, then the whole text is built in memory under a lock that is released
 * before the temporary file is created. That file takes the target's place once it is written,
 * flushed and closed. The outcome starts as Failed, so a return on an error sets just the reason.
 */
#include "dict/dictionary_export.h"

#include "base/filesys.h"
#include "dict/data_file.h"
#include "dict/entry_store.h"
#include "text/codepage.h"

namespace {

// Both name one file: the same path, or two names of one existing file.
bool SameFile(std::string_view a, std::string_view b) {
    if (a == b) return true;
    SysFileGuard fa(OpenExistingShared(a, nullptr));
    SysFileGuard fb(OpenExistingShared(b, nullptr));
    SysFileInfo ia, ib;
    // A file id is unique only within its volume, so both must match; a path that cannot be opened
    // counts as a different file.
    return fa.f && fb.f && GetSysFileInfo(fa.f, ia) && GetSysFileInfo(fb.f, ib) && ia.volume == ib.volume &&
           ia.id == ib.id;
}

}  // namespace

std::string DictionaryAsUtf8(EntryStore& store, size_t& entries, size_t& lossy) {
    entries = lossy = 0;
    std::string text = "\xef\xbb\xbf", piece;
    SjisToUtf8(std::string_view(DataFileHeader, DataFileHeaderSize), piece);
    text += piece;
    StoreLockGuard guard(&store);
    for (const Entry* e = store.Head(); e; e = e->next) {
        bool exact = true;
        // Only the low 16 bits are written: flags of 0x10001 come out as 1.
        text += std::to_string(e->flags & 0xFFFF);
        text += '\t';
        // The conversion stands before the && so that it runs whatever exact holds; an entry with
        // both strings inexact still counts once in lossy.
        exact = SjisToUtf8(e->key, piece) && exact;
        text += piece;
        text += '\t';
        exact = SjisToUtf8(e->ruby, piece) && exact;
        text += piece;
        text += "\r\n";
        ++entries;
        if (!exact) ++lossy;
    }
    return text;
}

ExportOutcome ExportDictionary(EntryStore& store, std::string_view path) {
    ExportOutcome outcome;
    if (SameFile(path, store.FileName())) {
        outcome.result = ExportOutcome::DataFileItself;
        return outcome;
    }
    const std::string text = DictionaryAsUtf8(store, outcome.entries, outcome.lossy);
    // A link stays a link: the file it names is the one written.
    const std::string real = ResolveLinkTarget(path);
    std::string tempName;
    SysFileGuard temp(CreateUniqueTempFile(real, "Yomix_", tempName));
    if (!temp.f) {
        outcome.error = SysLastError();
        return outcome;
    }
    bool ok = WriteSysFile(temp.f, text.data(), text.size()) && FlushSysFile(temp.f);
    ok = temp.Close() && ok;
    if (ok) {
        PlaceResult placed = PutFileInPlace(tempName, real, SysFileExists(real));
        // Made meanwhile by someone else: the user's choice of name stands.
        if (placed == PlaceResult::TargetAppeared) placed = PutFileInPlace(tempName, real, true);
        ok = placed == PlaceResult::Done;
    }
    if (!ok) {
        // Read before the deletion, which could replace the error with its own.
        outcome.error = SysLastError();
        DeleteSysFile(tempName);
        return outcome;
    }
    outcome.result = ExportOutcome::Done;
    return outcome;
}
