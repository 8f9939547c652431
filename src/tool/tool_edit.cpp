// add and remove: changing a data file as the main window's commands change
// the dictionary, then saving it through the store. Every refusal comes
// before the save, so a failed command leaves the file as it was.
#include <cstdint>
#include <string>

#include "base/filesys.h"
#include "tool/row_check.h"
#include "tool/tool_commands.h"
#include "tool/tool_edit.h"
#include "tool/tool_store.h"

namespace {

// "キー文字列が未入力です。" "ルビ文字列が未入力です。"
constexpr char NoKeyMessage[] = "\x83\x4c\x81\x5b\x95\xb6\x8e\x9a\x97\xf1\x82\xaa\x96\xa2\x93\xfc\x97\xcd\x82\xc5\x82\xb7\x81\x42";
constexpr char NoRubyMessage[] = "\x83\x8b\x83\x72\x95\xb6\x8e\x9a\x97\xf1\x82\xaa\x96\xa2\x93\xfc\x97\xcd\x82\xc5\x82\xb7\x81\x42";
// "指定されたキー文字列は既に存在します。"
constexpr char KeyExistsMessage[] =
    "\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x83\x4c\x81\x5b\x95\xb6\x8e\x9a\x97\xf1\x82\xcd\x8a\xf9\x82\xc9\x91\xb6"
    "\x8d\xdd\x82\xb5\x82\xdc\x82\xb7\x81\x42";

// A text the store can hold and write back as it was given.
bool FitsRow(ToolContext& context, const std::string& text, const char* what, bool tabAllowed) {
    if (text.size() > context.options.maxStringLen) {
        context.Err(std::string(what) + " is " + std::to_string(text.size()) + " bytes in cp932, longer than " +
                    std::to_string(context.options.maxStringLen) + " (--max-string-len)\n");
        return false;
    }
    // The data file's rows are split at tabs and CR LF; such a text would come
    // back from the file as something else. A conversion never gives a key
    // that holds one of them either.
    if (text.find_first_of(tabAllowed ? "\r\n" : "\t\r\n") != std::string::npos) {
        context.Err(std::string(what) + (tabAllowed ? " holds a line break" : " holds a tab or a line break") +
                    ", which the data file cannot keep\n");
        return false;
    }
    return true;
}

}  // namespace

bool NoRowsLeftUnread(ToolContext& context, ToolStore& store, const std::string& path, const char* consequence) {
    if (store->Count() < context.options.maxEntries || !store.HeldFile()) return true;
    size_t good = 0;
    if (!RewindSysFile(store.HeldFile())) return true;
    CheckDataRows(store.HeldFile(), context.options.maxStringLen, UINT32_MAX, [&](const CheckedLine& line) {
        if (line.verdict == RowVerdict::Accepted) ++good;
    });
    if (good <= context.options.maxEntries) return true;
    context.Err(context.ShownPath(path) + " holds " + std::to_string(good) + " entries, more than --max-entries " +
                std::to_string(context.options.maxEntries) +
                "; " + consequence + " (give the program's MaxDataSave as --max-entries)\n");
    return false;
}

int RunAdd(ToolContext& context) {
    const ToolOptions& options = context.options;
    std::string path, key, ruby;
    if (!context.PathArgument(options.operands[0], path) || !context.TextArgument(options.operands[1], "KEY", key) ||
        !context.TextArgument(options.operands[2], "RUBY", ruby)) {
        return ExitUsage;
    }
    if (key.empty()) {
        context.ErrSjis(NoKeyMessage);
        return ExitFailed;
    }
    if (ruby.empty()) {
        context.ErrSjis(NoRubyMessage);
        return ExitFailed;
    }
    if (!FitsRow(context, key, "KEY", false) || !FitsRow(context, ruby, "RUBY", true)) return ExitFailed;

    // The file stays locked from before it is read until it is replaced, so
    // that another writer waits rather than loses its change or this one.
    ToolStore store(context);
    if (!store.Load(path, ToolStore::Hold::Exclusive)) return ExitFailed;
    const Entry* existing = store->Find(key.c_str(), false);
    if (existing && !options.replace) {
        context.ErrSjis(KeyExistsMessage);
        return ExitFailed;
    }
    // The two option bits come from the command line; any other bits a
    // replaced entry carries stay as they were.
    int32_t flags = (options.everyTime ? FlagEveryTime : 0) | (options.direct ? FlagDirect : 0);
    if (existing) flags |= existing->flags & ~(FlagEveryTime | FlagDirect);
    Entry* entry = store->NewEntry(flags, key.c_str(), ruby.c_str());
    if (!entry) {
        context.Err("out of memory\n");
        return ExitFailed;
    }
    // A new key goes first; a replaced one keeps its place in the list.
    if (store->Add(entry, true, false) && store->Count() > options.maxEntries) {
        // One entry leaves for each new one once the dictionary is full.
        // While the file keeps entries beyond the limit, this one joins them.
        Entry* oldest = store->Tail();
        context.Err("the dictionary is full at " + std::to_string(options.maxEntries) +
                    " entries; its least recently used entry \"" + context.Shown(oldest->key) + "\" " +
                    (store->fileState.keptRows ? "joins those kept beyond the limit" : "goes") + "\n");
        store->Remove(oldest);
    }
    return store.Save() ? ExitDone : ExitFailed;
}

int RunRemove(ToolContext& context) {
    const ToolOptions& options = context.options;
    std::string path, key;
    if (!context.PathArgument(options.operands[0], path) || !context.TextArgument(options.operands[1], "KEY", key)) {
        return ExitUsage;
    }
    ToolStore store(context);
    if (!store.Load(path, ToolStore::Hold::Exclusive)) return ExitFailed;
    Entry* entry = store->Find(key.c_str(), false);
    if (!entry) {
        context.Err("no entry has the key \"" + context.Shown(key) + "\"\n");
        return ExitFailed;
    }
    store->Remove(entry);
    return store.Save() ? ExitDone : ExitFailed;
}
