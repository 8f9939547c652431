#include "readings/kanji.h"

#include <algorithm>
#include <iterator>

#include "text/sjis.h"

namespace {

struct Variant {
    unsigned short variant, standard;
};

// Vendor-extension kanji (the NEC-selected rows 0xED/0xEE and the IBM rows
// 0xFA to 0xFC) that have a standard form in the JIS levels, sorted.
const Variant kVariants[] = {
    {0xED4A, 0x8FB8},  // 曻 → 昇
    {0xED4B, 0x93E3},  // 彅 → 薙
    {0xED80, 0x92CB},  // 塚 → 塚
    {0xED81, 0x919D},  // 增 → 増
    {0xED8E, 0x8AB0},  // 寬 → 寛
    {0xED95, 0x8DE8},  // 﨑 → 崎
    {0xED9E, 0x93BF},  // 德 → 徳
    {0xEDB1, 0x8BB3},  // 敎 → 教
    {0xEDB4, 0x8D56},  // 昻 → 昂
    {0xEDBC, 0x90B0},  // 晴 → 晴
    {0xEDC4, 0x984E},  // 朗 → 朗
    {0xEDC9, 0x96F6},  // 栁 → 柳
    {0xEDD2, 0x89A1},  // 橫 → 横
    {0xEDE4, 0x90B4},  // 淸 → 清
    {0xEDEE, 0x956C},  // 濵 → 浜
    {0xEDF1, 0x90A3},  // 瀨 → 瀬
    {0xEE42, 0x9296},  // 猪 → 猪
    {0xEE59, 0x8976},  // 益 → 益
    {0xEE61, 0x97E7},  // 礼 → 礼
    {0xEE62, 0x905F},  // 神 → 神
    {0xEE63, 0x8FCB},  // 祥 → 祥
    {0xEE65, 0x959F},  // 福 → 福
    {0xEE69, 0x96F5},  // 靖 → 靖
    {0xEE6C, 0x90B8},  // 精 → 精
    {0xEE75, 0x8948},  // 羽 → 羽
    {0xEE81, 0xE464},  // 﨟 → 臈
    {0xEE8D, 0x8F94},  // 諸 → 諸
    {0xEE98, 0x88ED},  // 逸 → 逸
    {0xEE9B, 0x9373},  // 都 → 都
    {0xEECD, 0x97B2},  // 隆 → 隆
    {0xEEDA, 0x94D1},  // 飯 → 飯
    {0xEEDB, 0x8E94},  // 飼 → 飼
    {0xEEDD, 0x8AD9},  // 館 → 館
    {0xEEE0, 0x8D82},  // 髙 → 高
    {0xEEEA, 0x92DF},  // 鶴 → 鶴
    {0xEEEC, 0x8D95},  // 黑 → 黒
    {0xFA66, 0x8FB8},  // 曻 → 昇
    {0xFA67, 0x93E3},  // 彅 → 薙
    {0xFA9C, 0x92CB},  // 塚 → 塚
    {0xFA9D, 0x919D},  // 增 → 増
    {0xFAAA, 0x8AB0},  // 寬 → 寛
    {0xFAB1, 0x8DE8},  // 﨑 → 崎
    {0xFABA, 0x93BF},  // 德 → 徳
    {0xFACD, 0x8BB3},  // 敎 → 教
    {0xFAD0, 0x8D56},  // 昻 → 昂
    {0xFAD8, 0x90B0},  // 晴 → 晴
    {0xFAE0, 0x984E},  // 朗 → 朗
    {0xFAE5, 0x96F6},  // 栁 → 柳
    {0xFAEE, 0x89A1},  // 橫 → 横
    {0xFB43, 0x90B4},  // 淸 → 清
    {0xFB4D, 0x956C},  // 濵 → 浜
    {0xFB50, 0x90A3},  // 瀨 → 瀬
    {0xFB5E, 0x9296},  // 猪 → 猪
    {0xFB75, 0x8976},  // 益 → 益
    {0xFB7D, 0x97E7},  // 礼 → 礼
    {0xFB7E, 0x905F},  // 神 → 神
    {0xFB80, 0x8FCB},  // 祥 → 祥
    {0xFB82, 0x959F},  // 福 → 福
    {0xFB86, 0x96F5},  // 靖 → 靖
    {0xFB89, 0x90B8},  // 精 → 精
    {0xFB92, 0x8948},  // 羽 → 羽
    {0xFB9D, 0xE464},  // 﨟 → 臈
    {0xFBA9, 0x8F94},  // 諸 → 諸
    {0xFBB4, 0x88ED},  // 逸 → 逸
    {0xFBB7, 0x9373},  // 都 → 都
    {0xFBE9, 0x97B2},  // 隆 → 隆
    {0xFBF6, 0x94D1},  // 飯 → 飯
    {0xFBF7, 0x8E94},  // 飼 → 飼
    {0xFBF9, 0x8AD9},  // 館 → 館
    {0xFBFC, 0x8D82},  // 髙 → 高
    {0xFC49, 0x92DF},  // 鶴 → 鶴
    {0xFC4B, 0x8D95},  // 黑 → 黒
};

}  // namespace

bool IsKanjiCode(unsigned code) {
    return (code >= 0x889F && code <= 0x9FFC) || (code >= 0xE040 && code <= 0xEAA4) ||
           (code >= 0xED40 && code <= 0xEEEC) || (code >= 0xFA5C && code <= 0xFC4B) ||
           (code >= 0x8158 && code <= 0x815A);
}

bool HasKanji(std::string_view sjis) {
    for (size_t i = 0; i < sjis.size(); i += SjisCharLength(sjis, i)) {
        if (IsKanjiCode(SjisCharCode(sjis, i))) return true;
    }
    return false;
}

unsigned StandardKanji(unsigned code) {
    const Variant* end = std::end(kVariants);
    const Variant* at = std::lower_bound(std::begin(kVariants), end, code,
                                         [](const Variant& v, unsigned c) { return v.variant < c; });
    return at != end && at->variant == code ? at->standard : code;
}

std::string StandardKanjiText(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i < text.size(); i += SjisCharLength(text, i)) {
        unsigned code = SjisCharCode(text, i);
        if (code < 0xED00) continue;
        unsigned standard = StandardKanji(code);
        out[i] = static_cast<char>(standard >> 8);
        out[i + 1] = static_cast<char>(standard & 0xFF);
    }
    return out;
}
