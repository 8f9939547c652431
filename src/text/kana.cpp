/*
 * Turns half-width text into full-width text, katakana into hiragana, and plain hiragana into its
 * voiced or semi-voiced form, all on Shift-JIS codes. ToFullWidth writes to a separate buffer and
 * looks one byte ahead to merge a kana with its sound mark. KatakanaToHiragana works in place,
 * since both forms take two bytes. VoicedKana relies on VoiceableRow to tell which codes have a
 * voiced neighbour.
 */
#include "text/kana.h"

#include <cstring>

#include "text/sjis.h"

namespace {

// Full-width forms of the printable ASCII codes 0x20 to 0x7E:
// "　！”＃＄％＆’（）＊＋，－．／０…９：；＜＝＞？＠Ａ…Ｚ［￥］＾＿‘ａ…ｚ｛｜｝～".
const unsigned short kFullWidthAscii[95] = {
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169, 0x816A, 0x8196, 0x817B,
    0x8143, 0x817C, 0x8144, 0x815E, 0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256,
    0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197, 0x8260, 0x8261, 0x8262,
    0x8263, 0x8264, 0x8265, 0x8266, 0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E,
    0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276, 0x8277, 0x8278, 0x8279, 0x816D,
    0x818F, 0x816E, 0x814F, 0x8151, 0x8165, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287,
    0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F, 0x8290, 0x8291, 0x8292, 0x8293,
    0x8294, 0x8295, 0x8296, 0x8297, 0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8160,
};

// Full-width forms of the half-width katakana 0xA1 to 0xDF:
// "。「」、・ヲァィゥェォャュョッーアイウエオカ…ワン゛゜".
const unsigned short kFullWidthKana[63] = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8383,
    0x8385, 0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E,
    0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367,
    0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E,
    0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A, 0x838B, 0x838C, 0x838D, 0x838F,
    0x8393, 0x814A, 0x814B,
};

// 0xB6 to 0xCE followed by ﾞ: "ガギグゲゴザジズゼゾダヂヅデド・・・・・バビブベボ";
// the five "・" (0xC5 to 0xC9, ﾅ to ﾉ) are never combined.
const unsigned short kVoicedKana[25] = {
    0x834B, 0x834D, 0x834F, 0x8351, 0x8353, 0x8355, 0x8357, 0x8359, 0x835B, 0x835D, 0x835F, 0x8361, 0x8364,
    0x8366, 0x8368, 0x8145, 0x8145, 0x8145, 0x8145, 0x8145, 0x836F, 0x8372, 0x8375, 0x8378, 0x837B,
};

// 0xCA to 0xCE followed by ﾟ: "パピプペポ".
const unsigned short kSemiVoicedKana[5] = {0x8370, 0x8373, 0x8376, 0x8379, 0x837C};

// These ranges also bound the table lookups: 0xB6 to 0xCE gives indexes 0 to 24 of kVoicedKana,
// with the gap over the entries that are not combined.
bool CanTakeVoicedMark(unsigned char b) { return (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE); }
bool CanTakeSemiVoicedMark(unsigned char b) { return b >= 0xCA && b <= 0xCE; }

}  // namespace

size_t ToFullWidth(std::string_view source, char* dest, size_t room) {
    // Without room for the terminator nothing is written at all, not even an empty string.
    if (room == 0) return 0;
    size_t out = 0;
    size_t i = 0;
    auto put = [&](unsigned short code) {
        dest[out++] = static_cast<char>(code >> 8);
        dest[out++] = static_cast<char>(code & 0xFF);
    };
    // At least one byte stays free for the terminator after each step, so room - out cannot wrap
    // below zero.
    while (i < source.size() && room - out > 1) {
        unsigned char b = static_cast<unsigned char>(source[i]);
        if (b < 0x20 || b == 0x7F) {
            dest[out++] = source[i++];
            continue;
        }
        // What follows may need two bytes besides the terminator. With room 4, "AB" gives the
        // full-width A alone and returns 2; the text stops there rather than continuing with
        // something shorter.
        if (room - out < 3) break;
        // At the end of the text next is 0, which matches neither sound mark.
        unsigned char next = i + 1 < source.size() ? static_cast<unsigned char>(source[i + 1]) : 0;
        if (b <= 0x7E) {
            put(kFullWidthAscii[b - 0x20]);
            i += 1;
        } else if (b >= 0xA1 && b <= 0xDF) {
            // B6 DE becomes the single character 0x834B and uses up both bytes. A mark after a
            // kana that cannot take it is left for the next round, which gives it its own
            // full-width form, 0x814A.
            if (next == 0xDE && CanTakeVoicedMark(b)) {
                put(kVoicedKana[b - 0xB6]);
                i += 2;
            } else if (next == 0xDF && CanTakeSemiVoicedMark(b)) {
                put(kSemiVoicedKana[b - 0xCA]);
                i += 2;
            } else {
                put(kFullWidthKana[b - 0xA1]);
                i += 1;
            }
        } else {
            // A double-byte character is copied whole; a lead byte that has no
            // trail byte (at the end of the text) is copied alone, so the copy
            // never reaches past the source.
            size_t n = SjisCharLength(source, i);
            std::memcpy(dest + out, source.data() + i, n);
            out += n;
            i += n;
        }
    }
    dest[out] = '\0';
    return out;
}

void KatakanaToHiragana(char* text) {
    std::string_view s(text);
    // The step is measured after the character may have been rewritten; that works because the new
    // lead byte 0x82 also starts a two-byte character.
    for (size_t i = 0; i < s.size(); i += SjisCharLength(s, i)) {
        unsigned code = SjisCharCode(s, i);
        unsigned shift = 0;
        // Two shifts are needed because katakana skip 0x837F, which is no trail byte, while
        // hiragana run on: 0x837E becomes 0x82DD and 0x8380 becomes 0x82DE. Codes from 0x8394 on
        // stay unchanged.
        if (code >= 0x8340 && code <= 0x837E) shift = 0xA1;
        else if (code >= 0x8380 && code <= 0x8393) shift = 0xA2;
        if (shift == 0) continue;
        code -= shift;
        text[i] = static_cast<char>(code >> 8);
        text[i + 1] = static_cast<char>(code & 0xFF);
    }
}

// Knows unvoiced hiragana alone; katakana and kana that are voiced already give None.
KanaRow VoiceableRow(unsigned code) {
    switch (code) {
    case 0x82A9: case 0x82AB: case 0x82AD: case 0x82AF: case 0x82B1: return KanaRow::K;
    case 0x82B3: case 0x82B5: case 0x82B7: case 0x82B9: case 0x82BB: return KanaRow::S;
    case 0x82BD: case 0x82BF: case 0x82C2: case 0x82C4: case 0x82C6: return KanaRow::T;
    case 0x82CD: case 0x82D0: case 0x82D3: case 0x82D6: case 0x82D9: return KanaRow::H;
    default: return KanaRow::None;
    }
}

unsigned VoicedKana(unsigned code, bool semi) {
    KanaRow row = VoiceableRow(code);
    if (row == KanaRow::None || (semi && row != KanaRow::H)) return code;
    // The voiced form follows its plain kana directly and the semi-voiced one comes next: 0x82CD
    // gives 0x82CE, or 0x82CF with semi.
    return code + (semi ? 2 : 1);
}
