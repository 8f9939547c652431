#include "text/char_class.h"

#include "text/sjis.h"

namespace {

bool IsKanjiCode(unsigned c) {
    return (c >= 0x889F && c <= 0x9872) ||  // first level
           (c >= 0x989F && c <= 0xEAA4) ||  // second level
           (c >= 0xED40 && c <= 0xEEEC) ||  // extension kanji (NEC-selected IBM)
           (c >= 0xFA5C && c <= 0xFC4B);    // extension kanji (IBM)
}

}  // namespace

CharClass ClassOfCode(unsigned c) {
    switch (c) {
        case 0x8157:  // 仝
        case 0x8158:  // 々
        case 0x8159:  // 〆
        case 0x815A:  // 〇
        case 0x8396:  // ヶ
        case 0x81A6:  // ※
            return CharClass::Kanji;
        case 0x8154:  // ゝ
        case 0x8155:  // ゞ
            return CharClass::Hiragana;
        case 0x8152:  // ヽ
        case 0x8153:  // ヾ
        case 0x815B:  // ー
            return CharClass::Katakana;
        default:
            break;
    }
    if (IsKanjiCode(c)) return CharClass::Kanji;
    if (IsHiraganaCode(c)) return CharClass::Hiragana;
    if (IsKatakanaCode(c)) return CharClass::Katakana;
    if ((c >= 0x824F && c <= 0x8258) || (c >= 0x8260 && c <= 0x8279) || (c >= 0x8281 && c <= 0x829A) ||
        (c >= 0x839F && c <= 0x83B6) || (c >= 0x83BF && c <= 0x83D6) || (c >= 0x8440 && c <= 0x8460) ||
        (c >= 0x8470 && c <= 0x8491))
        return CharClass::FullWidthAlnum;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return CharClass::HalfWidthAlnum;
    return CharClass::Other;
}

CharClass ClassAt(std::string_view s, size_t pos) { return ClassOfCode(SjisCharCode(s, pos)); }

CharClass ClassOfLast(std::string_view s) {
    if (s.empty()) return CharClass::Other;
    size_t last = 0;
    for (size_t pos = 0; pos < s.size(); pos += SjisCharLength(s, pos)) last = pos;
    return ClassAt(s, last);
}

CharClass UniformClass(std::string_view s) {
    if (s.empty()) return CharClass::Other;
    const CharClass first = ClassAt(s, 0);
    for (size_t pos = 0; pos < s.size(); pos += SjisCharLength(s, pos))
        if (ClassAt(s, pos) != first) return CharClass::Other;
    return first;
}
