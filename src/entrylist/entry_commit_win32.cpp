#include "entrylist/entry_commit_win32.h"

#include "base/app_state_win32.h"
#include "dict/entry_store.h"
#include "entrylist/entry_list_win32.h"
#include "entrylist/list_commands_win32.h"

namespace {

struct CommitRequest {
    Entry* working;
    EntryCommit how;
    const char* changedKey;
    bool done = false;
};

void AddAndShow(EntryStore* store, Entry* entry, bool fromEditor) {
    if (store->Add(entry, true, fromEditor))
        InsertNewEntryRow(entry);
    else if (fromEditor)
        MoveEntryRowToTop(entry);
    else
        RedrawEntryRow(entry);
}

// On the list's thread (or with no list at all).
void Commit(CommitRequest& request) {
    request.done = true;
    EntryStore* store = g_app.store;
    Entry* working = request.working;
    if (request.how == EntryCommit::Changed && request.changedKey) {
        if (Entry* stored = store->Find(request.changedKey, false)) {
            NoteChange(g_listUndo, *store, *stored, working->key);
            store->Rewrite(stored, working->flags, working->key, working->ruby);
            store->Discard(working);
            RedrawEntryRow(stored);
            return;
        }
        // The entry went while its dialog was open (evicted by a conversion
        // meanwhile): the change comes back as an entry of its own.
    }
    AddAndShow(store, working, request.how == EntryCommit::FromEditor);
}

}  // namespace

void CommitDialogEntry(Entry* working, EntryCommit how, const char* changedKey) {
    if (!working || !g_app.store) return;
    CommitRequest request{working, how, changedKey};
    HWND list = g_app.listView;
    if (list && ListOnOtherThread()) {
        // No lock is held here, so the list's thread is free to take the
        // message. A window that is gone meanwhile (the program ending) takes
        // nothing: the entry is stored all the same, and no list shows it.
        SendMessageW(GetParent(list), MsgCommitEntry, 0, reinterpret_cast<LPARAM>(&request));
        if (!request.done) g_app.store->Add(working, true, how == EntryCommit::FromEditor);
        return;
    }
    Commit(request);
}

LRESULT CommitHandedOverEntry(LPARAM request) {
    Commit(*reinterpret_cast<CommitRequest*>(request));
    return 0;
}
