// The key's tail in a conversion-mode ruby dialog: up-down control 1031,
// Ctrl+"," and Ctrl+".", and the key edit drawn with its tail in grey.
#pragma once

#include <windows.h>
#include <commctrl.h>

struct RubyJob;

// Shows the up-down control, enables it for keys of two or more characters
// and takes over the key edit's painting.
void StartTailTrimming(HWND dialog, RubyJob& job);
// Gives the key edit its own window procedure back.
void StopTailTrimming(HWND dialog, RubyJob& job);

// UDN_DELTAPOS from the up-down control; the control then moves itself.
void OnCutSpinDelta(HWND dialog, RubyJob& job, const NMUPDOWN& change);
// Commands 40019 (+1) and 40020 (-1), while the up-down control is enabled.
void OnCutCommand(HWND dialog, RubyJob& job, int delta);
