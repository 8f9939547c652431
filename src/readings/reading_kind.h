// Which kind a kanji's reading looks like: on-style readings (音 おん, 学
// がく, 章 しょう) are one or two morae, the second of them ん, い, う, く,
// き, つ, ち or っ; the others are kun-style (音 おと, 母 はは). One mora
// could be either.
#pragma once

#include <cstdint>
#include <string_view>

enum class ReadingKind : uint8_t { Either = 0, OnStyle = 1, KunStyle = 2 };

ReadingKind KindOf(std::string_view reading);

// True when neither is Either and they differ.
inline bool MixedKinds(ReadingKind a, ReadingKind b) {
    return a != ReadingKind::Either && b != ReadingKind::Either && a != b;
}
