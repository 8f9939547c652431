// Binds a notation set for one test and puts the default plain-text set back
// after it.
#pragma once

#include "notation/notation.h"

struct NotationSetScope {
    explicit NotationSetScope(bool html) { SelectNotationSet(html); }
    ~NotationSetScope() { SelectNotationSet(false); }
    NotationSetScope(const NotationSetScope&) = delete;
    NotationSetScope& operator=(const NotationSetScope&) = delete;
};
