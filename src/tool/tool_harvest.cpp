// harvest and export: the rubies of finished e-texts as dictionary pairs
// (added to a data file with --add), and a data file as UTF-8 text.
#include <string>
#include <vector>

#include "base/filesys.h"
#include "dict/dictionary_export.h"
#include "dict/harvest.h"
#include "text/codepage.h"
#include "tool/tool_commands.h"
#include "tool/tool_edit.h"
#include "tool/tool_store.h"

namespace {

std::string Number(size_t n) { return std::to_string(n); }

// Gives the rest of a sentence that RunHarvest starts with the file's path, so each text must read
// on from a name. Only NotText leaves the first switch; the second then tells from f.decode what
// stopped the decoding.
std::string WhyNotRead(ToolContext& context, const TextFailure& f) {
    const std::string line = "line " + Number(f.line);
    switch (f.kind) {
    case TextFailure::CannotOpen: return "cannot be read: " + context.Shown(SysErrorText(f.systemError));
    // The shift turns bytes into whole units of 1048576 and drops any remainder.
    case TextFailure::TooLarge: return "is larger than " + Number(MaxHarvestTextSize >> 20) + " MB, too large for an e-text";
    case TextFailure::NotText: break;
    }
    switch (f.decode) {
    case DecodeResult::NulByte: return "holds a NUL byte (" + line + "): no text, or UTF-16 without its byte order mark";
    case DecodeResult::NotUtf8: return "starts with the UTF-8 byte order mark, but " + line + " is no UTF-8";
    case DecodeResult::NotUtf16: return "starts with a UTF-16 byte order mark, but " + line + " is no UTF-16";
    case DecodeResult::NeitherForm: return line + " is neither UTF-8 nor Shift-JIS";
    case DecodeResult::Done: break;
    }
    return "cannot be read";
}

// The word goes into the tab-separated fourth field of a pair line, so it must hold neither a tab
// nor a line break.
const char* RefusalWord(PairRefusal r) {
    switch (r) {
    case PairRefusal::NoShiftJisForm: return "no-shift-jis-form";
    case PairRefusal::NotationInBase: return "notation-in-key";
    case PairRefusal::NotationInReading: return "notation-in-reading";
    case PairRefusal::ControlCharacter: return "control-character";
    case PairRefusal::EmptyReading: return "empty-reading";
    case PairRefusal::KanaBase: return "kana-key";
    case PairRefusal::BaseTooLong: return "key-too-long";
    case PairRefusal::ReadingTooLong: return "reading-too-long";
    case PairRefusal::None: break;
    }
    return "";
}

// A text of a pair in the output encoding; the text's own characters where
// Shift-JIS has none (UTF-8), or '?' for them (--sjis).
std::string PairText(ToolContext& context, const std::string& sjis, const std::string& utf8) {
    // An empty utf8 is how PairLine asks for the Shift-JIS text. When both are empty, the steps
    // below give an empty string too.
    if (utf8.empty() && !sjis.empty()) return context.Shown(sjis);
    if (!context.options.sjis) return utf8;
    std::string question;
    // The result is not tested, because a failed conversion is to be expected here: the pair was
    // refused for having no Shift-JIS form.
    Utf8ToSjis(utf8, question);
    return question;
}

// A tab or another control character of a refused pair is shown as '?', so
// that every line keeps its fields.
std::string Visible(std::string text) {
    for (char& c : text) {
        // Without the cast a signed char would make every byte from 0x80 up negative, and so less
        // than 0x20. Characters of several bytes come through whole, since no byte of theirs is
        // below 0x20 or equal to 0x7F in either output encoding.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return text;
}

// One output line: key, reading and count, then a fourth field that depends on the state. A new
// pair has three fields; one with state Conflict ends in "data:" and the text it conflicts with.
std::string PairLine(ToolContext& context, const HarvestedPair& p) {
    const bool shown = p.refusal == PairRefusal::NoShiftJisForm;
    std::string line = Visible(PairText(context, p.base, shown ? p.shownBase : std::string())) + "\t" +
                       Visible(PairText(context, p.reading, shown ? p.shownReading : std::string())) + "\t" +
                       Number(p.count);
    if (p.state == PairState::OtherReading) line += "\ttexts:" + context.Shown(p.other);
    if (p.state == PairState::Conflict) line += "\tdata:" + context.Shown(p.other);
    if (p.state == PairState::NotEntry) line += std::string("\trefused:") + RefusalWord(p.refusal);
    return line + "\n";
}

void PrintPairs(ToolContext& context, const RubyHarvest& harvest) {
    std::string output;
    for (const HarvestedPair& p : harvest.pairs) {
        // Pairs the data file already has are not listed; they show up only as a number in the
        // summary.
        if (p.state == PairState::Known) continue;
        output += PairLine(context, p);
        if (output.size() >= 65536) {
            context.Out(output);
            output.clear();
        }
    }
    context.Out(output);
}

// Goes to stderr, which leaves stdout with nothing but pair lines. The two counts that need a data
// file to compare with appear only when one was given.
void PrintSummary(ToolContext& context, const RubyHarvest& harvest, bool withData) {
    HarvestCounts c = CountHarvest(harvest);
    std::string s = Number(harvest.texts) + (harvest.texts == 1 ? " text, " : " texts, ") + Number(harvest.rubies) +
                    " rubies, " + Number(c.pairs) + " distinct pairs: " + Number(c.added) + " new, " +
                    Number(c.otherReadings) + " other readings, ";
    if (withData) s += Number(c.conflicts) + " conflicting with the data file, " + Number(c.known) + " in it, ";
    context.Err(s + Number(c.notEntries) + " refused\n");
}

}  // namespace

int RunHarvest(ToolContext& context) {
    const ToolOptions& options = context.options;
    std::string dataPath;
    if (!options.harvestData.empty() && !context.PathArgument(options.harvestData, dataPath)) return ExitUsage;
    std::vector<std::string> paths;
    for (const std::string& operand : options.operands) {
        // emplace_back returns the new element, which PathArgument fills in place.
        if (!context.PathArgument(operand, paths.emplace_back())) return ExitUsage;
    }

    // The texts are read before the data file is locked, which then stays
    // locked only from its loading to its saving.
    RubyHarvest harvest;
    bool allRead = true;
    for (const std::string& path : paths) {
        TextFailure failure;
        // A failure does not end the loop, so one run names every text that cannot be read. A
        // single failure still stops the command before any pair is printed or saved.
        if (HarvestTextFile(harvest, path, failure)) continue;
        context.Err(context.ShownPath(path) + " " + WhyNotRead(context, failure) + "\n");
        allRead = false;
    }
    if (!allRead) {
        context.Err("nothing was harvested\n");
        return ExitFailed;
    }

    ToolStore store(context);
    const bool withData = !dataPath.empty();
    if (withData) {
        // A plain comparison only reads, so it takes no lock; adding must keep other writers out
        // until the save.
        auto hold = options.harvestAdd ? ToolStore::Hold::Exclusive : ToolStore::Hold::None;
        if (!store.Load(dataPath, hold)) return ExitFailed;
        // With --add a missing file counts as an empty dictionary, which the save can then create.
        if (store.Missing() && !options.harvestAdd) {
            context.Err(context.ShownPath(dataPath) + ": the file does not exist\n");
            return ExitFailed;
        }
        // Must come before anything is added. With a limit of 10000 and a file of 12000 good rows,
        // the store holds 10000 and a save would lose 2000.
        if (options.harvestAdd && !NoRowsLeftUnread(context, store, dataPath)) return ExitFailed;
    }
    // Both the listing and the choice of pairs to add go by the state of each pair, so this has to
    // run before them. A null pointer means there is no dictionary to compare with.
    SettleHarvest(harvest, options.maxStringLen, withData ? &*store : nullptr);
    PrintPairs(context, harvest);
    PrintSummary(context, harvest, withData);
    if (!options.harvestAdd) return ExitDone;

    // Points into harvest.pairs, which must not change while this list is in use.
    std::vector<const HarvestedPair*> added;
    for (const HarvestedPair& p : harvest.pairs) {
        // Conflicts and other readings are only listed; --add never picks between two readings or
        // replaces an entry.
        if (p.state == PairState::New) added.push_back(&p);
    }
    AddedPairs result = AddHarvestedPairs(*store, added, 0);
    // Each pair should end in one of the three counts, so a shortfall means an allocation failed.
    // With 5 pairs, 3 added and 1 without room, the sum of 4 is too small. Returning here skips
    // the save and leaves the file as it was.
    if (result.added + result.noRoom + result.present < added.size()) {
        context.Err("out of memory\n");
        return ExitFailed;
    }
    // When nothing was added the file is not rewritten, nor is a missing one created.
    if (result.added > 0 && !store.Save()) return ExitFailed;
    std::string said = "added " + Number(result.added) + (result.added == 1 ? " entry" : " entries") + " to " +
                       context.ShownPath(dataPath);
    // Running out of room is reported but is no failure. Unlike RunAdd, which lets the last entry
    // go for a new one, this leaves the surplus pairs out.
    if (result.noRoom > 0) {
        said += "; " + Number(result.noRoom) + " more did not fit: the dictionary is full at " +
                Number(options.maxEntries) + " entries (--max-entries)";
    }
    context.Err(said + "\n");
    return ExitDone;
}

int RunExport(ToolContext& context) {
    const ToolOptions& options = context.options;
    std::string path, out;
    if (!context.PathArgument(options.operands[0], path) || !context.PathArgument(options.operands[1], out)) {
        return ExitUsage;
    }
    ToolStore store(context);
    // The hold also serves NoRowsLeftUnread, which reads the rows again through the held file and
    // would let everything pass without one.
    if (!store.Load(path, ToolStore::Hold::Shared)) return ExitFailed;
    if (store.Missing()) {
        context.Err(context.ShownPath(path) + ": the file does not exist\n");
        return ExitFailed;
    }
    if (!NoRowsLeftUnread(context, store, path, "the export would leave out the rest")) return ExitFailed;
    ExportOutcome outcome = ExportDictionary(*store, out);
    if (outcome.result == ExportOutcome::DataFileItself) {
        context.Err(context.ShownPath(out) + " is the data file itself; export to another file\n");
        return ExitFailed;
    }
    if (outcome.result == ExportOutcome::Failed) {
        context.Err(context.ShownPath(out) + " cannot be written: " + context.Shown(SysErrorText(outcome.error)) +
                    "; nothing was exported\n");
        return ExitFailed;
    }
    // Such entries are exported all the same, so the note does not change the exit status.
    if (outcome.lossy > 0) {
        context.Err("note: " + Number(outcome.lossy) +
                    " entries hold bytes that are no Shift-JIS characters; they are written as U+FFFD\n");
    }
    context.Out("exported " + Number(outcome.entries) + (outcome.entries == 1 ? " entry" : " entries") + " to " +
                context.ShownPath(out) + "\n");
    return ExitDone;
}
