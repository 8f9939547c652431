// Size of the ruby dialog: it opens at the last size (never below the
// template's), can be resized by the user with its fields stretching, and
// remembers its size when it closes. The remembered size (RubyDlgWidth,
// RubyDlgHeight) is kept at 96 DPI and scaled to the dialog's DPI.
#pragma once

#include <windows.h>

struct RubyJob;

// At the end of opening: size, sizing border, the size command in the system
// menu, centring over the owner, and the layout for the opening size.
void OpenDialogLayout(HWND dialog, RubyJob& job);
// WM_SIZING: keeps the dragged rectangle at least the template's size and
// moves the controls by the change.
void SizeDialog(HWND dialog, RubyJob& job, RECT& dragged);
// At closing: the current size becomes the one the next dialog opens with.
void RememberDialogSize(HWND dialog);
// WM_DPICHANGED: the system moves the dialog to the suggested rectangle and
// scales its controls itself; the next sizing step measures from there.
void DialogDpiChanged(RubyJob& job, const RECT& suggested);
