// A key field of the settings pages: the platform's hot-key control takes
// the pressed combination, and the field draws it the way the program writes
// key combinations everywhere else ("Ctrl+C", not the control's own
// "Control + C").
#pragma once

#include <windows.h>

#include <string>

// Makes the field draw its value the program's way; once is enough, a second
// call changes nothing.
void DrawKeyFieldTheProgramsWay(HWND field);

// The text the field shows for its value.
std::wstring KeyFieldText(HWND field);
