// Internal to the formatter: the one path by which the measuring and the
// writing calls produce their result, and the writing of one piece.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "notation/notation.h"

// Writes into a raw buffer, appends to a string, or (with neither) only counts.
struct NotationWriter {
    const NotationFormat* set = nullptr;  // the four records bound when the call began
    char* destination = nullptr;
    std::string* text = nullptr;
    size_t count = 0;

    void Put(std::string_view bytes) {
        if (bytes.empty()) return;
        if (destination) std::memcpy(destination + count, bytes.data(), bytes.size());
        else if (text) text->append(bytes);
        count += bytes.size();
    }
};

// One key and its annotation in the kind's form: the alternate form when the
// key asks for it, the note's "%K" and "%%" expanded in the annotation.
void WritePiece(NotationWriter& out, NotationKind kind, std::string_view key, std::string_view annotation);
