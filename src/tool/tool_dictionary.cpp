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
    switch (line.verdict) {
    case RowVerdict::LineTooLong:
        return "line too long (" + Number(line.size) + " bytes; at most " + Number(DataMaxLineSize - 2) +
               " before its CR LF)";
    case RowVerdict::NulByte: return "holds a NUL byte";
    case RowVerdict::TooFewTabs: return line.size == 0 ? "empty line" : "fewer than two tabs";
    case RowVerdict::KeyTooLong: return "key too long (" + Number(line.size) + " bytes; at most " + limit + ")";
    case RowVerdict::RubyTooLong: return "ruby too long (" + Number(line.size) + " bytes; at most " + limit + ")";
    case RowVerdict::NotRead:
        return "not read: the dictionary is full at " + Number(options.maxEntries) + " entries (--max-entries)";
    case RowVerdict::Accepted: break;
    }
    return std::string();
}

// The entries the loader made agree with the rows the check accepted.
bool SameAsLoaded(EntryStore& store, const std::vector<CheckedLine>& lines) {
    const Entry* e = store.Head();
    for (const CheckedLine& line : lines) {
        if (line.verdict != RowVerdict::Accepted) continue;
        if (!e || e->flags != line.flags || line.key != e->key || line.ruby != e->ruby) return false;
        e = e->next;
    }
    return e == nullptr;
}

}  // namespace

int RunList(ToolContext& context) {
    std::string path;
    if (!context.PathArgument(context.options.operands[0], path)) return ExitUsage;
    ToolStore store(context);
    if (!store.Load(path)) return ExitFailed;
    std::string output;
    for (const Entry* e = store->Head(); e; e = e->next) {
        output += std::to_string(e->flags) + "\t" + context.Shown(e->key) + "\t" + context.Shown(e->ruby) + "\n";
    }
    context.Out(output);
    return ExitDone;
}

int RunCheck(ToolContext& context) {
    const ToolOptions& options = context.options;
    std::string path;
    if (!context.PathArgument(options.operands[0], path)) return ExitUsage;
    ToolStore store(context);
    if (!store.Load(path)) return ExitFailed;

    // The loader tells only whether it read the file; a second pass over the
    // same bytes names the lines it skipped.
    std::string bytes;
    SysOpenError why = SysOpenError::None;
    if (!ReadWholeFile(path, bytes, &why)) {
        if (why == SysOpenError::NotFound && store->Count() == 0) {
            context.Out("entries: 0\n");
            context.Out("skipped: 0\n");
            context.Out("note: the file does not exist; the program starts an empty dictionary under this name\n");
            return ExitDone;
        }
        context.Err(context.ShownPath(path) + " could not be read a second time\n");
        return ExitFailed;
    }
    if (bytes.size() < DataFileHeaderSize || std::memcmp(bytes.data(), DataFileHeader, DataFileHeaderSize) != 0) {
        context.Err(context.ShownPath(path) + " changed while it was checked\n");
        return ExitFailed;
    }
    std::vector<CheckedLine> lines =
        CheckDataRows(std::string_view(bytes).substr(DataFileHeaderSize), options.maxStringLen, options.maxEntries);
    if (!SameAsLoaded(*store, lines)) {
        context.Err("the check of " + context.ShownPath(path) +
                    " disagrees with the loader (or the file changed meanwhile); its reasons cannot be trusted\n");
        return ExitFailed;
    }

    size_t skipped = 0;
    std::string report;
    for (size_t i = 0; i < lines.size(); ++i) {
        const CheckedLine& line = lines[i];
        if (line.verdict == RowVerdict::Accepted) continue;
        if (line.verdict == RowVerdict::NotRead) {
            // Everything after the limit goes unread; one line says so.
            skipped += lines.size() - i;
            std::string span = i + 1 == lines.size() ? "line " + Number(line.number)
                                                     : "lines " + Number(line.number) + "-" + Number(lines.back().number);
            report += span + ": " + Reason(line, options) + "\n";
            break;
        }
        ++skipped;
        report += "line " + Number(line.number) + ": " + Reason(line, options) + "\n";
    }
    context.Out("entries: " + Number(store->Count()) + "\n");
    context.Out("skipped: " + Number(skipped) + "\n");
    context.Out(report);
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
    SelectNotationSet(options.html);
    context.Out(context.Shown(FormatNotationString(KindRuby, entry->key, entry->ruby)) + "\n");
    return ExitDone;
}
