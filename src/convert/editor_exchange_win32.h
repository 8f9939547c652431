// The two clipboard steps of an exchange with the editor: the capture of its
// selection by the copy or cut key, and the paste of a text by the paste key.
#pragma once

#include <windows.h>

#include <string>

#include "convert/editor_wait_win32.h"
#include "convert/inject_win32.h"
#include "hook/key_combo.h"

// With the clipboard emptied and closed: injects the capture key. Handled
// once the clipboard holds new content and is closed again, or once the
// editor has handled the key without changing it (nothing was selected). In
// fixed mode, after the fixed waits.
KeyOutcome CaptureSelection(HWND target, KeyCombo key, const EditorWait& wait);

// With the clipboard closed: puts the text on it and injects the paste key.
// With events the text is rendered only when the editor asks for it, and
// the step is over once the editor has read it and closed the clipboard
// (or has handled the key without reading it). settle adds one fixed wait
// before the key in fixed mode. NotPosted when the text could not be placed.
KeyOutcome PasteIntoEditor(HWND target, KeyCombo key, const std::wstring& text, const EditorWait& wait,
                           bool settle = false);
