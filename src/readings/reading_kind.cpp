#include "readings/reading_kind.h"

#include "text/sjis.h"

namespace {

bool IsSmallKana(unsigned code) {
    return code == 0x82E1 || code == 0x82E3 || code == 0x82E5 ||            // ゃ ゅ ょ
           (code >= 0x829F && code <= 0x82A7 && (code - 0x829F) % 2 == 0);  // ぁ ぃ ぅ ぇ ぉ
}

}  // namespace

ReadingKind KindOf(std::string_view reading) {
    unsigned morae[2] = {0, 0};
    size_t count = 0;
    for (size_t i = 0; i + 1 < reading.size(); i += 2) {
        unsigned code = SjisCharCode(reading, i);
        if (IsSmallKana(code) && count > 0) continue;
        if (count == 2) return ReadingKind::KunStyle;
        morae[count++] = code;
    }
    if (count < 2) return ReadingKind::Either;
    switch (morae[1]) {
        case 0x82F1: case 0x82A2: case 0x82A4: case 0x82AD: case 0x82AB: case 0x82C2: case 0x82BF: case 0x82C1:
            return ReadingKind::OnStyle;  // ん い う く き つ ち っ
        default:
            return ReadingKind::KunStyle;
    }
}
