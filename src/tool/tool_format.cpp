// format: what Yomix pastes for a key and an annotation, for one pair from
// the command line or for every line of stdin.
#include <string>
#include <vector>

#include "notation/notation.h"
#include "tool/tool_commands.h"

namespace {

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

struct FormatLine {
    std::string key, annotation;
    NotationContext around;
};

}  // namespace

bool ToolNotationContext(ToolContext& context, NotationContext& around) {
    const ToolOptions& options = context.options;
    around = NotationContext{};
    around.unknownBefore = options.bar;
    if (!options.beforeGiven) return true;
    around.beforeKnown = true;
    return context.TextArgument(options.before, "--before TEXT", around.before);
}

int RunFormat(ToolContext& context) {
    const ToolOptions& options = context.options;
    SelectNotationSet(options.html);
    NotationContext around;

    if (!options.batch) {
        std::string key, annotation;
        if (!context.TextArgument(options.operands[0], "KEY", key) ||
            !context.TextArgument(options.operands[1], "ANNOTATION", annotation) ||
            !FitsFormat(context, key, "KEY", 0) || !FitsFormat(context, annotation, "ANNOTATION", 0) ||
            !ToolNotationContext(context, around)) {
            return ExitUsage;
        }
        context.Out(context.Shown(FormatNotationString(options.kind, key, annotation, around)) + "\n");
        return ExitDone;
    }

    std::string input;
    if (!ReadStandardInput(input)) {
        context.Err("stdin could not be read\n");
        return ExitFailed;
    }
    // Every line is converted before anything is printed, so that a line
    // without a cp932 form leaves no half-done output behind.
    if (!ToolNotationContext(context, around)) return ExitUsage;
    std::vector<FormatLine> lines;
    size_t number = 0;
    for (std::string_view line : SplitLines(input)) {
        std::string sjis;
        if (!context.InputLine(line, ++number, sjis)) return ExitUsage;
        // KEY<TAB>ANNOTATION, then optionally <TAB>BEFORE: the text before
        // the key (empty: the key starts its line). A tab is never the
        // second byte of a character.
        FormatLine one{{}, {}, around};
        size_t tab = sjis.find('\t');
        one.key = sjis.substr(0, tab);
        if (tab != std::string::npos) {
            size_t second = sjis.find('\t', tab + 1);
            one.annotation = sjis.substr(tab + 1, second == std::string::npos ? std::string::npos : second - tab - 1);
            if (second != std::string::npos) {
                one.around.beforeKnown = true;
                one.around.before = sjis.substr(second + 1);
            }
        }
        if (!FitsFormat(context, one.key, "KEY", number) || !FitsFormat(context, one.annotation, "ANNOTATION", number)) {
            return ExitUsage;
        }
        lines.push_back(std::move(one));
    }
    std::string output;
    for (const FormatLine& one : lines) {
        output += context.Shown(FormatNotationString(options.kind, one.key, one.annotation, one.around));
        output += '\n';
    }
    context.Out(output);
    return ExitDone;
}
