// Reading the text around the editor's selection without changing anything
// the user sees: no key, no clipboard, no move of the caret or the selection.
#pragma once

#include <windows.h>

#include "convert/text_around.h"

// The longest any reading of the text around the selection may take; an
// editor that has not answered by then is taken as one that cannot say.
DWORD TextAroundBudget(int editorTimeoutMs);

// Asks the window that has the editor's keyboard focus: an edit or rich edit
// control by its own messages, any other window through UI Automation's text
// pattern when it offers one. Returns within about budgetMs; a side that
// could not be read in that time stays unknown.
TextAround ReadTextAround(HWND target, DWORD budgetMs);
