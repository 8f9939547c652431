// Command line of yomix-tool: the command, its operands and options.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "notation/notation.h"

enum class ToolCommand { None, Help, Version, Format, List, Check, Lookup, Add, Remove, Readings, Harvest, Export };

struct ToolOptions {
    ToolCommand command = ToolCommand::None;
    bool sjis = false;             // arguments, stdin and output are cp932 bytes
    unsigned maxStringLen = 50;    // clamped to 20..200 as the program's setting
    unsigned maxEntries = 10000;   // clamped to 10..30000 as the program's setting
    bool html = false;
    bool batch = false;
    NotationKind kind = KindRuby;
    bool everyTime = false;
    bool direct = false;
    bool replace = false;
    std::string dictionary;        // readings --dict FILE; empty: the one beside the tool
    std::string harvestData;       // harvest --data FILE: the dictionary the pairs are compared with
    bool harvestAdd = false;       // harvest --add: the new pairs go into it
    bool beforeGiven = false;      // --before TEXT: the text before the key on its line
    std::string before;            // as given (UTF-8, or cp932 with --sjis)
    BarRule bar = BarRule::Needed; // --bar: the form of a base whose text before is unknown
    std::vector<std::string> operands;
};

// Options may stand anywhere; "--" makes every later word an operand. False
// with a one-line reason for a usage error.
bool ParseToolArguments(const std::vector<std::string>& args, ToolOptions& options, std::string& error);

// A number as the program reads one from its INI file: an optional sign and
// decimal digits accumulated in 32 bits that wrap, '-' negating; then clamped
// by unsigned comparison, so that a negative value becomes high. False when
// text is not such a number.
bool ParseClampedNumber(std::string_view text, unsigned low, unsigned high, unsigned& value);

extern const char ToolUsage[];
