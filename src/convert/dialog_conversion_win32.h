// A conversion that needs the user's input: its ruby dialog runs on a thread
// of its own, which afterwards pastes the result into the editor (or, after
// a cancelled cut, gives the text back) through an editor session.
#pragma once

#include <windows.h>

#include "convert/clipboard_win32.h"
#include "notation/notation.h"

struct Entry;

// Starts the thread for a dialog on a copy of found, or on a new entry for
// the selection's key when found is null. The thread owns everything from
// then on and ends the editor's listing when it is done. False when no
// thread runs; the caller then still owns the request.
bool StartConversionDialog(Entry* found, const CapturedSelection& selection, const NotationContext& context,
                           bool capturedByCut, HWND target, HWND owner);
