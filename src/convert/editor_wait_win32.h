// How the program waits for the editor while it drives it: on the editor's
// own answers (the default), or with the fixed sleeps of KeyDownWait, and in
// both cases never longer than EditorTimeout for one step.
#pragma once

#include <windows.h>

struct EditorWait {
    bool events = true;   // WaitForEditor 1: a step ends at the editor's answer
    int fixedMs = 0;      // KeyDownWait, slept around each key when !events
    int timeoutMs = 2000; // EditorTimeout: the longest any one step may take
};

// The waits the settings ask for now.
EditorWait CurrentEditorWait();

// Milliseconds left of a step that began at start (GetTickCount) and may
// last timeoutMs; 0 once it is over.
DWORD TimeLeft(DWORD start, int timeoutMs);

// Waits up to ms while answering the messages other threads send to this one:
// the editor may be waiting for this thread to render clipboard data.
// Returns early once something was answered.
void PauseAnsweringSent(DWORD ms);
// The whole of ms, answering meanwhile.
void SleepAnsweringSent(DWORD ms);

// The editor's thread takes posted messages (a key and the characters its
// translation posts) before it paints. A dot of the window invalidated after
// posting is therefore repainted only once the thread has taken the key and
// is back in its message loop: the sign that the key has been handled.
struct KeyTakenMark {
    HWND window = nullptr;
    bool armed = false;  // false: the window cannot show the sign (hidden, no client area)
};
KeyTakenMark ArmKeyTakenMark(HWND window);
bool KeyTakenMarkPassed(const KeyTakenMark& mark);
