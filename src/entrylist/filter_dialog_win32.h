// The filter dialog (resource 102), in which the user states which entries
// the list's filter view shows.
#pragma once

#include <windows.h>

#include "entrylist/filter.h"

// The filter's conditions for the run: all zero from start-up until the
// dialog is first confirmed, kept across data files, never saved.
extern FilterState g_filter;

// Runs the dialog modally over owner, showing state. OK stores what the
// dialog shows into state and returns true; cancel leaves state as it was
// and returns false.
bool RunFilterDialog(HWND owner, FilterState& state);
