// format: what Yomix pastes for a key and an annotation, for one pair from
// the command line or for every line of stdin.
#include <string>
#include <utility>
#include <vector>

#include "notation/notation.h"
#include "tool/tool_commands.h"

int RunFormat(ToolContext& context) {
    const ToolOptions& options = context.options;
    SelectNotationSet(options.html);

    if (!options.batch) {
        std::string key, annotation;
        if (!context.TextArgument(options.operands[0], "KEY", key) ||
            !context.TextArgument(options.operands[1], "ANNOTATION", annotation)) {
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
        if (tab == std::string::npos) {
            pairs.emplace_back(std::move(sjis), std::string());
        } else {
            pairs.emplace_back(sjis.substr(0, tab), sjis.substr(tab + 1));
        }
    }
    std::string output;
    for (const auto& [key, annotation] : pairs) {
        output += context.Shown(FormatNotationString(options.kind, key, annotation));
        output += '\n';
    }
    context.Out(output);
    return ExitDone;
}
