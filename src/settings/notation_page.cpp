#include "settings/notation_page.h"

namespace {

char (&ListOf(Settings& settings, int list))[SettingsListSize] {
    return list == ListSideDots ? settings.sideDotList : list == ListSideLines ? settings.sideLineList : settings.noteList;
}

const char* ListOf(const Settings& settings, int list) {
    return list == ListSideDots ? settings.sideDotList : list == ListSideLines ? settings.sideLineList : settings.noteList;
}

}  // namespace

NotationPageValues NotationPageFrom(const Settings& settings, unsigned maxStringLen, unsigned maxDataSave) {
    NotationPageValues values;
    values.rubyType = settings.rubyType == 1 ? 1 : 0;
    values.barWhenUnknown = settings.barWhenUnknown == 1 ? 1 : 0;
    for (int list = 0; list < NotationListCount; ++list)
        for (std::string_view name : ListNames(ListOf(settings, list))) values.lists[list].emplace_back(name);
    values.maxStringLen = maxStringLen;
    values.maxDataSave = maxDataSave;
    return values;
}

void StoreNotationPage(const NotationPageValues& values, Settings& settings, bool withLimits) {
    settings.rubyType = values.rubyType;
    settings.barWhenUnknown = values.barWhenUnknown;
    for (int list = 0; list < NotationListCount; ++list) SetListNames(values.lists[list], ListOf(settings, list));
    if (withLimits) {
        settings.maxStringLen = values.maxStringLen;
        settings.maxDataSave = values.maxDataSave;
    }
}

bool MoveListName(std::vector<std::string>& names, size_t index, int delta) {
    if (index >= names.size()) return false;
    long target = static_cast<long>(index) + delta;
    if (target < 0 || target >= static_cast<long>(names.size())) return false;
    std::swap(names[index], names[static_cast<size_t>(target)]);
    return true;
}

NotationList FirstListNotKept(const NotationPageValues& values, ListProblem& problem) {
    for (int list = 0; list < NotationListCount; ++list) {
        problem = CheckListNames(values.lists[list]);
        if (problem != ListProblem::None) return static_cast<NotationList>(list);
    }
    problem = ListProblem::None;
    return NotationListCount;
}
