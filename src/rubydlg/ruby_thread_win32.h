// Ruby dialogs: the threads that run them for conversion requests, the
// dialog's own message loop, and the main window's Add and Change commands.
#pragma once

#include <windows.h>

#include "rubydlg/ruby_job_win32.h"

struct Entry;

// Starts a thread that runs the job's dialog and then hands its result to the
// job's afterDialog (the conversion request's paste, or after a cancel of a
// cut capture its undo key). The thread owns the job from then on and frees it. When no thread can be started the job's entry is
// discarded and the job freed here; false tells the caller so (the caller
// still clears its owner-table entry).
bool StartRubyDialogThread(RubyJob* job);

// Runs dialog 103 for the job on the calling thread with a message loop of its
// own; returns 1 after OK, 0 after cancel. The output text is allocated here
// with malloc (the dialog may grow it with realloc; it is released with free).
// When the job has no target window the output text is released before
// returning. If the dialog cannot be created, the entry is discarded, the
// output text released, and 0 returned.
int RunRubyDialog(HWND owner, RubyJob* job);

// The job of the ruby dialog running on the calling thread, or null.
RubyJob* CurrentRubyJob();

// Main-window commands: a dialog on the main thread for a new entry, or for a
// copy of the given row's entry. Nothing is pasted.
void RunAddEntryCommand();
void RunChangeEntryCommand(Entry* rowEntry);
