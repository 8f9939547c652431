// What every command works with: the parsed options, and the conversions
// between the program's Shift-JIS text and the tool's arguments and streams.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tool/tool_args.h"
#include "tool/tool_streams.h"

// The lines of stdin without their LF or CR LF; a last line without an end counts.
std::vector<std::string_view> SplitLines(std::string_view text);

enum : int { ExitDone = 0, ExitFailed = 1, ExitUsage = 2, ExitDialog = 3 };

struct ToolContext {
    const ToolOptions& options;
    ToolPlatform platform;
    bool lossyOutput = false;   // some Shift-JIS text had no UTF-8 form
    bool outputFailed = false;  // stdout did not take everything

    // A text operand (a key, a ruby, an annotation) in Shift-JIS. False after
    // saying on stderr which operand has no cp932 form.
    bool TextArgument(const std::string& arg, const char* what, std::string& sjis);
    // The FILE operand as the file seam takes it; false after an error message.
    bool PathArgument(const std::string& arg, std::string& path);
    // One line of stdin in Shift-JIS; false after an error naming the line.
    bool InputLine(std::string_view line, size_t number, std::string& sjis);

    // Shift-JIS text in the output encoding.
    std::string Shown(std::string_view sjis);
    // A path of the file seam in the output encoding.
    std::string ShownPath(std::string_view path);
    // A message of the store, which has path written into it.
    std::string ShownMessage(std::string_view sjisMessage, std::string_view path);

    // Write text that is already in the output encoding.
    void Out(std::string_view text);
    void Err(std::string_view text);
    // A line on stderr made of Shift-JIS text.
    void ErrSjis(std::string_view sjisLine) { Err(Shown(sjisLine) + "\n"); }
};
