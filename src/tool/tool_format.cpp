// format: what Yomix pastes for a key and an annotation, for one pair from
// the command line or for every line of stdin.
#include <string>
#include <utility>
#include <vector>

#include "notation/notation.h"
#include "tool/tool_commands.h"

namespace {

// The lines of stdin without their LF or CR LF; a last line without an end counts.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

// The program formats a key and an annotation of at most MaxStringLen's
// largest value; longer ones would only make the alignment of reading and
// key run long (it grows with their product).
constexpr size_t LongestFormatted = 200;

bool FitsFormat(ToolContext& context, const std::string& text, const char* what, size_t line) {
    if (text.size() <= LongestFormatted) return true;
    std::string where = line ? "stdin line " + std::to_string(line) + ": " : std::string();
    context.Err(where + what + " is " + std::to_string(text.size()) + " bytes in cp932; the program formats at most " +
                std::to_string(LongestFormatted) + "\n");
    return false;
}

}  // namespace

int RunFormat(ToolContext& context) {
    const ToolOptions& options = context.options;
    SelectNotationSet(options.html);

    if (!options.batch) {
        std::string key, annotation;
        if (!context.TextArgument(options.operands[0], "KEY", key) ||
            !context.TextArgument(options.operands[1], "ANNOTATION", annotation) ||
            !FitsFormat(context, key, "KEY", 0) || !FitsFormat(context, annotation, "ANNOTATION", 0)) {
            return ExitUsage;
        }
        context.Out(context.Shown(FormatNotationString(options.kind, key, annotation)) + "\n");
        return ExitDone;
    }

    std::string input;
    if (!ReadStandardInput(input)) {
        context.Err("stdin could not be read\n");
        return ExitFailed;
    }
    // Every line is converted before anything is printed, so that a line
    // without a cp932 form leaves no half-done output behind.
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t number = 0;
    for (std::string_view line : SplitLines(input)) {
        std::string sjis;
        if (!context.InputLine(line, ++number, sjis)) return ExitUsage;
        size_t tab = sjis.find('\t');
        std::string key = sjis.substr(0, tab);
        std::string annotation = tab == std::string::npos ? std::string() : sjis.substr(tab + 1);
        if (!FitsFormat(context, key, "KEY", number) || !FitsFormat(context, annotation, "ANNOTATION", number)) {
            return ExitUsage;
        }
        pairs.emplace_back(std::move(key), std::move(annotation));
    }
    std::string output;
    for (const auto& [key, annotation] : pairs) {
        output += context.Shown(FormatNotationString(options.kind, key, annotation));
        output += '\n';
    }
    context.Out(output);
    return ExitDone;
}
