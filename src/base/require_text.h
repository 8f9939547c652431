// The message of every empty required field, in the program's dialogs and
// in the settings pages alike.
#pragma once

#include <string>

// label followed by "が未入力です。" (Shift-JIS in, Shift-JIS out).
std::string NotEnteredMessage(const char* label);
