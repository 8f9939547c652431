// The readings proposed as the key is typed, in the dialogs of the main
// window's Add and Change commands: the reading field's list follows the
// key. The key is looked up once typing pauses, so that a keystroke never
// waits for the input method or the reading dictionary.
#pragma once

#include <windows.h>

struct RubyJob;

// The timer of the pause after the key's last change.
enum : UINT_PTR { KeyProposalTimer = 1 };

// At opening, once the field shows what it opens with: a reading the dialog
// chose itself may later give way to the proposals of a new key; the
// entry's stored ruby never does.
void StartKeyProposals(HWND dialog, RubyJob& job);
// The key's text changed: the lookup waits until typing pauses.
void KeyEdited(HWND dialog);
// The pause is over (WM_TIMER KeyProposalTimer): the list takes the key's
// readings. The field takes the first of them unless the user typed or
// picked a reading of their own, which stays as it is.
void ProposeForKey(HWND dialog, RubyJob& job);
// The dialog itself put a reading into the field (reverse conversion).
void NoteOfferedReading(HWND dialog, RubyJob& job);
