// Saves the dictionary in the background: every change to the store (a
// conversion that adds or uses an entry, a dialog's commit, a list edit) is
// on disk within about two seconds of the last one, changes that come close
// together in one save, on a thread of its own, so that neither a conversion
// nor the list ever waits for the disk. It goes through the store's own save,
// in its quiet form: a failure asks nothing, is told once in a balloon and
// tried again later; the saves at exit and at log-off still ask.
#pragma once

#include <windows.h>

struct EntryStore;

// How long the saver waits after the last change, and at most after the
// first one of a burst, before it saves; how long after a failed save it
// tries again (a change does not hurry that).
struct SaverTiming {
    DWORD quietMs = 2000;
    DWORD longestMs = 10000;
    DWORD retryMs = 30000;
};

// Starts the saver for store (once, after the data file is loaded).
void StartBackgroundSaver(EntryStore* store, const SaverTiming& timing = SaverTiming{});
// Lets the saver finish a save it is in and ends it; call before the store goes.
void StopBackgroundSaver();
// The store changed (its changed callback: any thread, the store's lock may be held).
void NoteStoreChanged();
// Saves the saver has made so far that wrote the file or found nothing to
// write, and that failed.
struct SaverCounts {
    unsigned long saved = 0, failed = 0;
};
SaverCounts BackgroundSaverCounts();
