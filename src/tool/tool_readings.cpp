// readings: what the built-in reading dictionary proposes for a word, or for
// every line of stdin.
#include <string>
#include <vector>

#include "base/filesys.h"
#include "readings/reading_dictionary.h"
#include "tool/tool_commands.h"

namespace {

// Opens the reading dictionary once, then answers either one word from the command line or each
// line of stdin with one line of readings joined by tabs. In batch mode all input is converted
// before the first lookup and the output is written in one call, so a line that cannot be
// converted ends the run with nothing on stdout.
std::string ProposalLine(ToolContext& context, const ReadingDictionary& dictionary, std::string_view word) {
    std::string line;
    for (const std::string& reading : DictionaryReadings(dictionary, word)) {
        if (!line.empty()) line += '\t';
        line += context.Shown(reading);
    }
    // A word without readings still gives an empty line, so in batch mode output line n answers
    // input line n.
    return line + "\n";
}

}  // namespace

int RunReadings(ToolContext& context) {
    const ToolOptions& options = context.options;
    std::string path;
    if (options.dictionary.empty()) {
        path = ExecutableDirectory() + ReadingDictionaryFileName;
    } else if (!context.PathArgument(options.dictionary, path)) {
        return ExitUsage;
    }
    ReadingDictionary dictionary;
    // Declared after the dictionary, so on every return below it is destroyed while the dictionary
    // still exists.
    ReadingDictionaryGuard guard(dictionary);
    DictionaryError why = DictionaryError::None;
    if (!OpenReadingDictionary(path, dictionary, &why)) {
        const char* reason = why == DictionaryError::NotFound ? "not found"
                             : why == DictionaryError::Damaged ? "is not a sound reading dictionary"
                                                               : "cannot be read";
        context.Err("reading dictionary " + context.ShownPath(path) + " " + reason + "\n");
        return ExitFailed;
    }

    if (!options.batch) {
        std::string word;
        if (!context.TextArgument(options.operands[0], "WORD", word)) return ExitUsage;
        context.Out(ProposalLine(context, dictionary, word));
        return ExitDone;
    }
    std::string input;
    if (!ReadStandardInput(input)) {
        context.Err("stdin could not be read\n");
        return ExitFailed;
    }
    std::vector<std::string> words;
    size_t number = 0;
    for (std::string_view line : SplitLines(input)) {
        // The conversion writes straight into the new last element; numbering starts at 1.
        if (!context.InputLine(line, ++number, words.emplace_back())) return ExitUsage;
    }
    std::string output;
    for (const std::string& word : words) output += ProposalLine(context, dictionary, word);
    context.Out(output);
    return ExitDone;
}
