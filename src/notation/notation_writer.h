// Internal to the formatter: the one path by which the measuring and the
// writing calls produce their result, and the writing of one ruby piece.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "notation/notation.h"
#include "text/char_class.h"

// Writes into a raw buffer, appends to a string, or (with neither) only counts.
struct NotationWriter {
    const NotationFormat* set = nullptr;  // the four records bound when the call began
    bool html = false;                    // the set is the HTML one: texts are escaped
    char* destination = nullptr;
    std::string* text = nullptr;
    size_t count = 0;

    void Put(std::string_view bytes) {
        if (bytes.empty()) return;
        if (destination) std::memcpy(destination + count, bytes.data(), bytes.size());
        else if (text) text->append(bytes);
        count += bytes.size();
    }

    // A key or annotation: in HTML "&", "<", ">" and '"' become references.
    // None of them is ever the second byte of a character.
    void PutText(std::string_view bytes) {
        if (!html) return Put(bytes);
        size_t copied = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            std::string_view reference;
            switch (bytes[i]) {
            case '&': reference = "&amp;"; break;
            case '<': reference = "&lt;"; break;
            case '>': reference = "&gt;"; break;
            case '"': reference = "&quot;"; break;
            default: continue;
            }
            Put(bytes.substr(copied, i - copied));
            Put(reference);
            copied = i + 1;
        }
        Put(bytes.substr(copied));
    }
};

// What stands before a ruby base, as far as the choice of "｜" goes.
struct BaseStart {
    enum Kind {
        KeyDecides,  // unknown: the base's own characters decide
        Joins,       // the base would run on from the text before (or is to be marked anyway)
        After,       // it follows a run of characters of the class before
        Marked,      // the text before ends with a "｜" of its own
    } kind = KeyDecides;
    CharClass before = CharClass::Other;
};

// One ruby piece, with "｜" when a reader would not find the base's start
// by itself.
void WriteRubyPiece(NotationWriter& out, std::string_view base, std::string_view reading, BaseStart start);
