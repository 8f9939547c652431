/*
 * Appends fixed Shift-JIS bytes to the label; a null label counts as empty.
 */
#include "base/require_text.h"

namespace {

// が未入力です。
constexpr char kNotEntered[] = "\x82\xAA\x96\xA2\x93\xFC\x97\xCD\x82\xC5\x82\xB7\x81" "B";

}  // namespace

std::string NotEnteredMessage(const char* label) { return std::string(label ? label : "") + kNotEntered; }
