// What the settings sheet's notation page edits: the format set, the rule
// for "｜" when the text before the selection is unknown, the three lists of
// names the ruby dialog offers, and the two limits. The page works on a copy
// and checks it as the INI reader would read it back.
#pragma once

#include <string>
#include <vector>

#include "base/settings.h"

enum NotationList { ListSideDots, ListSideLines, ListNotes, NotationListCount };

struct NotationPageValues {
    int rubyType = 0;        // 1: HTML
    int barWhenUnknown = 0;  // 1: "｜" before the first base
    std::vector<std::string> lists[NotationListCount];  // Shift-JIS names
    unsigned maxStringLen = 50;
    unsigned maxDataSave = 10000;
};

// The live format, rule and lists, and the limits as the next start reads them.
NotationPageValues NotationPageFrom(const Settings& settings, unsigned maxStringLen, unsigned maxDataSave);

// Puts the format, rule and lists into settings (the limits too when withLimits).
void StoreNotationPage(const NotationPageValues& values, Settings& settings, bool withLimits);

// Moves the name at index by delta places; false when it cannot go there.
bool MoveListName(std::vector<std::string>& names, size_t index, int delta);

// The first of the three lists that the INI file could not keep as it is
// (CheckListNames), or NotationListCount when all can be saved.
NotationList FirstListNotKept(const NotationPageValues& values, ListProblem& problem);
