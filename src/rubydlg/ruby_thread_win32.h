// Ruby dialogs: the dialog's own message loop, which a conversion's dialog
// thread and the main window's Add and Change commands run.
#pragma once

#include <windows.h>

#include "rubydlg/ruby_job_win32.h"

struct Entry;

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
