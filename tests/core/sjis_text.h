// Shift-JIS texts in the tests, written readably: Sjis("漢字") converts the
// UTF-8 source text once, Utf8 turns a Shift-JIS result back for comparisons
// and failure messages. Codes that UTF-8 cannot name unambiguously (the
// extension kanji such as 﨑, which has two Shift-JIS codes) and bytes that
// are no character are written as escapes with the text beside them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/codepage.h"

inline std::string Sjis(std::string_view utf8) {
    std::string sjis;
    EXPECT_TRUE(Utf8ToSjis(utf8, sjis)) << "no Shift-JIS form: " << utf8;
    return sjis;
}

inline std::string Utf8(std::string_view sjis) {
    std::string utf8;
    EXPECT_TRUE(SjisToUtf8(sjis, utf8));
    return utf8;
}
