// The text read around the editor's selection, as the formatter gets it:
// the selection's own line, in Shift-JIS with stand-ins of the right class.
#include "convert/text_around.h"

#include <gtest/gtest.h>

#include <string>

#include "notation/notation_reader.h"
#include "sjis_text.h"

namespace {

TEST(TextAroundLine, CharactersWithoutAShiftJisFormKeepTheirClass) {
    const struct {
        std::u16string text;
        const char* expected;
    } cases[] = {
        {u"福沢諭吉", "福沢諭吉"},
        {u"\xD842\xDF9F", "※"},        // 𠮟, a kanji beyond the BMP
        {u"\x4E02", "※"},              // 丂, a kanji code page 932 lacks
        {u"\x3094", "あ"},              // ゔ
        {u"\x31F0", "ア"},              // ㇰ
        {u"\x00E9", "〓"},              // é
        {u"今日は\xD842\xDF9F", "今日は※"},
        {u"\xD842", "〓"},              // half a pair
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8(ContextToSjis(c.text)), c.expected);
    // A stand-in reads as its class does: after 𠮟 a kanji base needs its bar.
    EXPECT_EQ(ReaderPositionAfter(ContextToSjis(u"\xD842\xDF9F")).run, CharClass::Kanji);
}

TEST(TextAroundLine, OnlyTheSelectionsLineIsKept) {
    TextAround around;
    around.beforeKnown = around.afterKnown = true;
    around.before = u"前の行\r\n今日は";
    around.after = u"です。\n次の行";
    KeepSelectionLine(around);
    EXPECT_EQ(around.before, u"今日は");
    EXPECT_EQ(around.after, u"です。");

    // A long line keeps its end; a pair at the cut is not split.
    around.before = u"\xD842\xDF9F" + std::u16string(TextBeforeKept - 1, u'字');
    around.after = std::u16string(TextAfterKept - 1, u'字') + u"\xD842\xDF9F";
    KeepSelectionLine(around);
    EXPECT_EQ(around.before, std::u16string(TextBeforeKept - 1, u'字'));
    EXPECT_EQ(around.after, std::u16string(TextAfterKept - 1, u'字'));
}

TEST(TextAroundLine, UnknownSidesStayUnknown) {
    TextAround around;
    NotationContext context = KeyContext(around, u"", BarRule::Always);
    EXPECT_FALSE(context.beforeKnown);
    EXPECT_FALSE(context.afterKnown);
    EXPECT_EQ(context.unknownBefore, BarRule::Always);
    EXPECT_FALSE(FollowedByRuby(around));
}

}  // namespace
