// The ruby input dialog (template 103): the user enters or picks the
// annotation for a key, chooses the kind and watches the text to be pasted.
// It runs modeless in the message loop of RunRubyDialog and finds its
// RubyJob through the thread's slot.
#pragma once

#include <windows.h>

#include <string>

struct RubyJob;

INT_PTR CALLBACK RubyDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// For the dialog's own parts (tail cutting, layout):
// the combo that holds the annotation for the job's current kind;
HWND AnnotationField(HWND dialog, const RubyJob& job);
// fills the combo with the readings of key and selects the first; returns
// how many there are;
size_t FillReadings(HWND dialog, HWND combo, const char* key);
// rebuilds the output text and shows it; unless forced, only while the
// dialog is visible, so that the refreshes during opening wait for the last.
void RefreshPreview(HWND dialog, RubyJob& job, bool forced);
