#include "convert/selection_key.h"

#include "text/sjis.h"

std::string_view SelectionKey(std::string_view text, size_t maxBytes) {
    size_t line = text.find_first_of("\t\r\n");
    if (line != std::string_view::npos) text = text.substr(0, line);
    // Trail bytes are 0x40 and above, so no tab or line break is ever the
    // second byte of a character; the length cut walks characters from the
    // start so that a trail byte that looks like a lead byte cannot mislead it.
    return text.substr(0, SjisCutLength(text, maxBytes));
}

bool UseImmediateOutput(bool found, bool asksEveryTime, int keyNumber, int unuseEveryTime) {
    return found && !asksEveryTime && keyNumber != 2 && unuseEveryTime == 0;
}
