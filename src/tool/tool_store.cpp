/*
 * Opens a dictionary through an entry store and turns what the store reports into lines on stderr.
 * The callbacks only queue texts and notices while a store call runs; Load and Save print them
 * once it has returned. Load has to come first: it sets the path that the messages name and
 * catches a store that could not be made.
 */
#include "tool/tool_store.h"

// The store is handed this object's address and the callbacks write through it, so the object must
// stay where it is while the store lives.
ToolStore::ToolStore(ToolContext& context) : context_(context) {
    StoreCallbacks callbacks;
    callbacks.context = this;
    callbacks.showMessage = [](void* self, const char* text) {
        static_cast<ToolStore*>(self)->messages_.push_back(text);
    };
    // Nobody is asked. The kept text is where Save later finds the reason for a failure.
    callbacks.askYesNoCancel = [](void* self, const char* text) {
        static_cast<ToolStore*>(self)->questions_.push_back(text);
        return static_cast<int>(AnswerCancel);
    };
    callbacks.notice = [](void* self, const StoreNotice& notice) {
        static_cast<ToolStore*>(self)->notices_.push_back(notice);
    };
    store_ = CreateEntryStore(context.options.maxEntries, context.options.maxStringLen, callbacks);
}

ToolStore::~ToolStore() { DestroyEntryStore(store_); }

namespace {

// The store's messages put their parts (the program's words, the system's
// reason) on lines of their own; the tool says each on one line.
std::string OneLine(std::string text) {
    // Only CR LF pairs are replaced, a lone CR or LF stays: "a\r\nb\r\nc" becomes "a b c".
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, " ");
    return text;
}

}  // namespace

// Empties both queues, so a later store call does not repeat old lines. questions_ is left alone,
// as Save reads it afterwards.
void ToolStore::PrintStoreMessages() {
    for (const std::string& m : messages_) context_.Err(context_.ShownMessage(OneLine(m), path_) + "\n");
    messages_.clear();
    // The dictionary-full message of add names the entry that goes itself.
    for (const StoreNotice& n : notices_) {
        switch (n.kind) {
        case StoreNotice::RowsBeyondLimit:
            context_.Err("note: " + context_.ShownPath(path_) + " holds " + std::to_string(n.count) +
                         " more entries than --max-entries " + std::to_string(context_.options.maxEntries) +
                         "; they are kept in the file as they are, unread\n");
            break;
        case StoreNotice::Recovered:
            context_.Err("note: an earlier save of " + context_.ShownPath(path_) + " was cut short; " +
                         (n.count ? "its content is read from " : "it was put right from ") +
                         context_.ShownPath(n.file) + "\n");
            break;
        case StoreNotice::Conflicts: {
            std::string keys;
            // The note does not say whose change won, so both lists run together. Each key brings
            // its own leading space: a in keys and b in theirKeys give: changed "a" "b" in.
            for (const std::string& k : n.keys) keys += " \"" + context_.Shown(k) + "\"";
            for (const std::string& k : n.theirKeys) keys += " \"" + context_.Shown(k) + "\"";
            context_.Err("note: another program changed" + keys + " in " + context_.ShownPath(path_) +
                         " at the same time; the later change was kept\n");
            break;
        }
        case StoreNotice::Evicted: break;
        }
    }
    notices_.clear();
}

bool ToolStore::Load(const std::string& path, Hold hold) {
    path_ = path;
    if (!store_) {
        context_.Err("out of memory\n");
        return false;
    }
    // The lock comes before the read, so what is loaded is what the lock covers.
    if (hold != Hold::None && !store_->HoldDataFile(path.c_str(), hold == Hold::Exclusive)) {
        PrintStoreMessages();
        return false;
    }
    bool loaded = store_->Load(path.c_str());
    // Printed on success too, since a load that worked may still have left notices.
    PrintStoreMessages();
    return loaded;
}

bool ToolStore::Save() {
    // Questions from an earlier save would otherwise be told as failures of this one.
    questions_.clear();
    bool saved = store_->Save();
    PrintStoreMessages();
    if (saved) return true;
    if (questions_.empty()) {
        context_.Err("no temporary file could be made beside " + context_.ShownPath(path_) + "\n");
    } else {
        // The program would offer to save under another name; the tool's
        // answer is always no, so only the failure itself is told.
        for (const std::string& q : questions_) {
            // Drops the last line, the offer to save elsewhere: "failed\r\ndisk full\r\nSave as?"
            // is told as "failed disk full". Without a CR LF, rfind gives npos and the whole text
            // stays.
            std::string failure = q.substr(0, q.rfind("\r\n"));
            context_.Err(context_.ShownMessage(OneLine(failure), path_) + "\n");
        }
    }
    // Only the other branch may claim that the data file is unchanged; here the user needs the
    // temporary file's name.
    if (store_->lastSaveLeft == SaveLeft::InTempFile) {
        context_.Err("nothing was saved in its place; the new content is whole in " +
                     context_.ShownPath(store_->lastSaveTemp) + ", from which " + context_.ShownPath(path_) +
                     " is put right when it is next opened\n");
    } else {
        context_.Err("nothing was saved; " + context_.ShownPath(path_) + " is unchanged\n");
    }
    return false;
}
