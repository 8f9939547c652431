// The dictionary as one command of the tool opens it: an entry store with the
// tool's limits, whose messages and questions are kept for the tool to print
// instead of being shown in boxes. Every question is answered Cancel, so a
// save that fails leaves the data file as it was.
#pragma once

#include <string>
#include <vector>

#include "dict/entry_store.h"
#include "tool/tool_context.h"

class ToolStore {
public:
    explicit ToolStore(ToolContext& context);
    ~ToolStore();
    ToolStore(const ToolStore&) = delete;
    ToolStore& operator=(const ToolStore&) = delete;

    EntryStore* operator->() const { return store_; }
    EntryStore& operator*() const { return *store_; }

    // Loads path as the program does; on failure prints the store's own
    // message on stderr and returns false. False also when no store could
    // be made. hold: the file's lock is taken first and kept until the store
    // goes (exclusive for an edit, shared for a second look); heldFile()
    // then reads the same file.
    enum class Hold { None, Shared, Exclusive };
    bool Load(const std::string& path, Hold hold = Hold::None);
    // The file did not exist when it was loaded.
    bool Missing() const { return !store_->fileState.existed; }
    SysFile* HeldFile() const { return store_->heldFile; }
    // Saves; on failure says why on stderr and where the new content is:
    // nowhere (the file is unchanged) or in the temporary file.
    bool Save();

private:
    void PrintStoreMessages();

    ToolContext& context_;
    EntryStore* store_ = nullptr;
    std::string path_;
    std::vector<std::string> messages_;   // Shift-JIS, as the program shows them
    std::vector<std::string> questions_;
    std::vector<StoreNotice> notices_;
};
