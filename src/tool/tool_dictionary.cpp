// list, check and lookup: reading a data file as the program reads it.
#include <cstring>
#include <string>

#include "base/filesys.h"
#include "convert/selection_key.h"
#include "dict/data_file.h"
#include "notation/notation.h"
#include "tool/row_check.h"
#include "tool/tool_commands.h"
#include "tool/tool_store.h"

namespace {

std::string Number(size_t n) { return std::to_string(n); }

std::string Reason(const CheckedLine& line, const ToolOptions& options) {
    std::string limit = Number(options.maxStringLen);
    std::string kept = line.fate == LineFate::Kept ? "; kept unread: a save writes it back as it is" : "";
    switch (line.verdict) {
    case RowVerdict::LineTooLong:
        return "line too long (" + Number(line.size) + " bytes; at most " + Number(DataMaxLineSize - 2) +
               " before its line end)" + kept;
    case RowVerdict::NulByte: return "holds a NUL byte" + kept;
    case RowVerdict::TooFewTabs: return line.size == 0 ? "empty line" : "fewer than two tabs" + kept;
    case RowVerdict::KeyTooLong: return "key too long (" + Number(line.size) + " bytes; at most " + limit + ")" + kept;
    case RowVerdict::RubyTooLong: return "ruby too long (" + Number(line.size) + " bytes; at most " + limit + ")" + kept;
    case RowVerdict::NotRead:
        return "not read: the dictionary is full at " + Number(options.maxEntries) + " entries (--max-entries)" + kept;
    case RowVerdict::Accepted: break;
    }
    return std::string();
}

// "note: ..." for a file that does not exist.
constexpr char MissingNote[] = "note: the file does not exist; the program starts an empty dictionary under this name\n";

// Collects the report of check as it goes: one line per skipped line, and
// one for each run of rows not read after the limit.
class CheckReport {
public:
    CheckReport(ToolContext& context, bool print) : context_(context), print_(print) {}

    void Line(const CheckedLine& line) {
        if (line.verdict == RowVerdict::Accepted) return;
        ++skipped_;
        if (line.verdict == RowVerdict::NotRead) {
            if (!runFirst_) runFirst_ = line.number;
            runLast_ = line.number;
            runReason_ = Reason(line, context_.options);
            return;
        }
        EndRun();
        Put("line " + Number(line.number) + ": " + Reason(line, context_.options) + "\n");
    }
    void EndRun() {
        if (!runFirst_) return;
        std::string span = runFirst_ == runLast_ ? "line " + Number(runFirst_)
                                                 : "lines " + Number(runFirst_) + "-" + Number(runLast_);
        Put(span + ": " + runReason_ + "\n");
        runFirst_ = 0;
    }
    size_t Skipped() const { return skipped_; }
    void Flush() {
        if (!pending_.empty()) context_.Out(pending_);
        pending_.clear();
    }

private:
    // Printed in pieces of some size, so that a report of any length is never held whole.
    void Put(const std::string& text) {
        if (!print_) return;
        pending_ += text;
        if (pending_.size() >= 65536) Flush();
    }

    ToolContext& context_;
    bool print_;
    size_t skipped_ = 0;
    size_t runFirst_ = 0, runLast_ = 0;
    std::string runReason_, pending_;
};

}  // namespace

int RunList(ToolContext& context) {
    std::string path;
    if (!context.PathArgument(context.options.operands[0], path)) return ExitUsage;
    ToolStore store(context);
    if (!store.Load(path)) return ExitFailed;
    if (store.Missing()) {
        context.Err(context.ShownPath(path) + ": " + MissingNote);
        return ExitFailed;
    }
    std::string output;
    for (const Entry* e = store->Head(); e; e = e->next) {
        output += std::to_string(e->flags) + "\t" + context.Shown(e->key) + "\t" + context.Shown(e->ruby) + "\n";
        if (output.size() >= 65536) {
            context.Out(output);
            output.clear();
        }
    }
    context.Out(output);
    return ExitDone;
}

int RunCheck(ToolContext& context) {
    const ToolOptions& options = context.options;
    std::string path;
    if (!context.PathArgument(options.operands[0], path)) return ExitUsage;
    // The file stays locked for reading between the loader's pass and the
    // check's own, so that both see the same bytes.
    ToolStore store(context);
    if (!store.Load(path, ToolStore::Hold::Shared)) return ExitFailed;
    if (store.Missing()) {
        context.Out("entries: 0\n");
        context.Out("skipped: 0\n");
        context.Out(MissingNote);
        return ExitDone;
    }

    // The loader tells only whether it read the file; two more passes over
    // the same bytes count, then name, the lines it skipped. The first also
    // checks that the accepted rows are the entries the loader made.
    const Entry* e = store->Head();
    bool same = true;
    CheckReport count(context, false);
    auto compare = [&](const CheckedLine& line) {
        count.Line(line);
        if (line.verdict != RowVerdict::Accepted) return;
        if (!e || e->flags != line.flags || line.key != e->key || line.ruby != e->ruby) same = false;
        if (e) e = e->next;
    };
    SysFile* file = store.HeldFile();
    CheckResult result = RewindSysFile(file) ? CheckDataRows(file, options.maxStringLen, options.maxEntries, compare)
                                             : CheckResult::ReadFailed;
    if (result != CheckResult::Done || !same || e != nullptr) {
        context.Err("the check of " + context.ShownPath(path) +
                    " disagrees with the loader (or the file could not be read again); its reasons cannot be trusted\n");
        return ExitFailed;
    }
    context.Out("entries: " + Number(store->Count()) + "\n");
    context.Out("skipped: " + Number(count.Skipped()) + "\n");
    CheckReport report(context, true);
    if (!RewindSysFile(file) ||
        CheckDataRows(file, options.maxStringLen, options.maxEntries, [&](const CheckedLine& line) { report.Line(line); }) !=
            CheckResult::Done) {
        report.Flush();
        context.Err(context.ShownPath(path) + " could not be read a third time\n");
        return ExitFailed;
    }
    report.EndRun();
    report.Flush();
    return ExitDone;
}

int RunLookup(ToolContext& context) {
    const ToolOptions& options = context.options;
    std::string path, text;
    if (!context.PathArgument(options.operands[0], path) || !context.TextArgument(options.operands[1], "KEY", text)) {
        return ExitUsage;
    }
    ToolStore store(context);
    if (!store.Load(path)) return ExitFailed;

    std::string key(SelectionKey(text, options.maxStringLen));
    const Entry* entry = store->Find(key.c_str(), false);
    bool everyTime = entry && (entry->flags & FlagEveryTime) != 0;
    // As a request from conversion key 1 with the every-time override off.
    if (!UseImmediateOutput(entry != nullptr, everyTime, 1, 0)) {
        context.Err("\"" + context.Shown(key) + "\" " +
                    (entry ? "asks every time" : "is not in the dictionary") +
                    ": the program would open the ruby dialog\n");
        return ExitDialog;
    }
    NotationContext around;
    if (!ToolNotationContext(context, around)) return ExitUsage;
    SelectNotationSet(options.html);
    context.Out(context.Shown(FormatNotationString(KindRuby, entry->key, entry->ruby, around)) + "\n");
    return ExitDone;
}
