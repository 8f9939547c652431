// How an entry confirmed in a ruby dialog reaches the dictionary and the
// list. The list reads the stored entries on its own thread, so every change
// to them happens there: a dialog on another thread (a conversion's) hands
// its entry over and waits until the list's thread has stored and shown it.
#pragma once

#include <windows.h>

struct Entry;

enum class EntryCommit {
    FromEditor,  // a conversion's dialog: a known key takes the ruby and flags and moves to the top
    Added,       // the add command: a new key (the dialog refused a known one)
    Changed,     // the change command: the entry of changedKey takes the working entry's key, ruby and flags
};

// Stores the dialog's working entry (which this takes over; it is linked or
// freed) and updates the list; a change is noted for undo. changedKey is the
// key the changed entry had when its dialog opened (Changed only).
void CommitDialogEntry(Entry* working, EntryCommit how, const char* changedKey = nullptr);

// MsgCommitEntry on the list's thread (lParam as CommitDialogEntry sent it).
LRESULT CommitHandedOverEntry(LPARAM request);
