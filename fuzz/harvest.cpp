// Arbitrary bytes as a finished text: telling its encoding and taking its
// rubies in must never read outside the text; every pair's count adds up to
// the rubies read, each base is text the reader found, a pair with a
// character Shift-JIS lacks is refused and shows that character, and the
// pairs come most frequent first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dict/harvest.h"
#include "text/codepage.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DecodedText text;
    size_t line = 0;
    if (DecodeText(bytes, text, line) != DecodeResult::Done) {
        Check(line >= 1);
        return 0;
    }
    for (const StandIn& s : text.standIns) Check(s.offset < text.sjis.size());
    Check(text.sjis.empty() || !OriginalUtf8(text, 0, text.sjis.size()).empty());
    std::string back;
    RubyHarvest harvest;
    HarvestText(harvest, text);
    SettleHarvest(harvest, 50, nullptr);
    size_t counted = 0;
    for (size_t i = 0; i < harvest.pairs.size(); ++i) {
        const HarvestedPair& p = harvest.pairs[i];
        counted += p.count;
        Check(!p.base.empty() && p.count > 0);
        Check(text.sjis.find(p.base) != std::string::npos);
        if (i > 0) Check(harvest.pairs[i - 1].count >= p.count);
        const bool shown = !p.shownBase.empty() || !p.shownReading.empty();
        Check(shown == (p.refusal == PairRefusal::NoShiftJisForm));
        if (shown) Check(Utf8ToSjis(p.shownBase + p.shownReading, back) == false);
        if (p.refusal == PairRefusal::None) Check(p.base.size() <= 50 && p.reading.size() <= 50 && !p.reading.empty());
    }
    Check(counted == harvest.rubies);
    return 0;
}
