/*
 * Turns the words of a command line into ToolOptions, or into one error message, and holds the
 * usage text. ParseToolArguments goes through the words once, storing options as they come and
 * taking the first other word as the command and the rest as operands. Whether options, command
 * and operands go together is checked only after that pass, because an option may stand before its
 * command. The tables of commands and kinds drive the name lookups and the operand count.
 */
#include "tool/tool_args.h"

#include <cstdint>

namespace {

struct CommandName {
    const char* name;
    ToolCommand command;
    size_t operands;  // format --batch takes none
};

// The last field is the exact number of operands, compared at the end of ParseToolArguments;
// harvest returns before that comparison. Version has no row, so it can be asked for only as an
// option.
constexpr CommandName kCommands[] = {
    {"format", ToolCommand::Format, 2}, {"list", ToolCommand::List, 1},   {"check", ToolCommand::Check, 1},
    {"lookup", ToolCommand::Lookup, 2}, {"add", ToolCommand::Add, 3},     {"remove", ToolCommand::Remove, 2},
    {"readings", ToolCommand::Readings, 1}, {"help", ToolCommand::Help, 0},
    {"harvest", ToolCommand::Harvest, 1},  // one or more texts
    {"export", ToolCommand::Export, 2},
};

struct KindName {
    const char* name;
    NotationKind kind;
};

constexpr KindName kKinds[] = {
    {"ruby", KindRuby}, {"sidedots", KindSideDots}, {"sidelines", KindSideLines}, {"note", KindNote}};

// Options that only some commands take.
enum : unsigned { ForFormat = 1, ForLookup = 2, ForAdd = 4, ForReadings = 8, ForHarvest = 16 };

// A command without options of its own gives 0, which shares no bit with any option's mask, so
// options tied to certain commands are refused for it.
unsigned CommandBit(ToolCommand c) {
    switch (c) {
    case ToolCommand::Format: return ForFormat;
    case ToolCommand::Lookup: return ForLookup;
    case ToolCommand::Add: return ForAdd;
    case ToolCommand::Readings: return ForReadings;
    case ToolCommand::Harvest: return ForHarvest;
    default: return 0;
    }
}

const CommandName* FindCommand(std::string_view word) {
    for (const CommandName& c : kCommands) {
        if (word == c.name) return &c;
    }
    return nullptr;
}

// An option as given, with the commands it belongs to (0: every command).
struct OptionSeen {
    // Without any "=value" part, as the error message shows it.
    std::string name;
    unsigned commands;
};

}  // namespace

// Out-of-range numbers are moved to the nearer bound instead of being refused. False means the
// text is no whole number (empty, a sign alone, or a character that is no digit), and value is
// then untouched.
bool ParseClampedNumber(std::string_view text, unsigned low, unsigned high, unsigned& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    // Arithmetic is modulo 2^32, also for a minus sign: "-5" becomes 4294967291 and so ends at
    // high, not at low.
    uint32_t n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        n = n * 10u + static_cast<uint32_t>(text[i] - '0');
    }
    if (negative) n = 0u - n;
    value = n < low ? low : n > high ? high : n;
    return true;
}

bool ParseToolArguments(const std::vector<std::string>& args, ToolOptions& options, std::string& error) {
    options = ToolOptions();
    std::vector<OptionSeen> seen;
    bool optionsEnded = false;
    bool commandGiven = false;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty word and a lone "-" are not options but count as command or operand, so an
        // empty operand can be given.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (!commandGiven) {
                // The first word that is no option is taken as the command even after "--", which
                // only stops the reading of options.
                const CommandName* c = FindCommand(arg);
                if (!c) {
                    error = "unknown command \"" + arg + "\"";
                    return false;
                }
                options.command = c->command;
                commandGiven = true;
            } else {
                options.operands.push_back(arg);
            }
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Returns at once: later words are not looked at and no command is needed, though a fault
        // in an earlier word has already been reported. A word that takeValue consumed never gets
        // here, so "--before --help" takes "--help" as the text.
        if (arg == "-h" || arg == "--help") {
            options.command = ToolCommand::Help;
            return true;
        }
        if (arg == "--version") {
            options.command = ToolCommand::Version;
            return true;
        }

        std::string name = arg;
        std::string value;
        bool hasValue = false;
        // Only the first "=" splits: "--before=a=b" gives the value "a=b". With "--before=" the
        // value is empty but hasValue is true, so the next word is not taken in its place.
        size_t equals = arg.find('=');
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            hasValue = true;
        }
        // Takes the next word whatever it looks like, even with a leading "-", and moves i past it
        // so that the loop does not read it again.
        auto takeValue = [&]() {
            if (hasValue) return true;
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        // Sets error itself, as takeValue does, so a caller only has to return false.
        auto noValue = [&]() {
            if (hasValue) error = name + " takes no value";
            return !hasValue;
        };

        // Stays 0 for --sjis and the two --max options, which go with every command.
        unsigned commands = 0;
        if (name == "--sjis") {
            if (!noValue()) return false;
            options.sjis = true;
        } else if (name == "--max-string-len" || name == "--max-entries") {
            if (!takeValue()) return false;
            bool len = name == "--max-string-len";
            // The bounds are repeated in ToolUsage and must be changed in both places. A number
            // outside them is no error: --max-string-len 500 gives 200.
            if (!ParseClampedNumber(value, len ? 20 : 10, len ? 200 : 30000, len ? options.maxStringLen : options.maxEntries)) {
                error = name + " needs a whole number, not \"" + value + "\"";
                return false;
            }
        } else if (name == "--html") {
            if (!noValue()) return false;
            options.html = true;
            commands = ForFormat | ForLookup;
        } else if (name == "--batch") {
            if (!noValue()) return false;
            options.batch = true;
            commands = ForFormat | ForReadings;
        } else if (name == "--kind") {
            if (!takeValue()) return false;
            const KindName* found = nullptr;
            for (const KindName& k : kKinds) {
                if (value == k.name) found = &k;
            }
            // The message spells the kinds out, so a new row in kKinds has to be added here and in
            // ToolUsage too.
            if (!found) {
                error = "--kind is one of ruby, sidedots, sidelines, note; not \"" + value + "\"";
                return false;
            }
            options.kind = found->kind;
            commands = ForFormat;
        } else if (name == "--before") {
            if (!takeValue()) return false;
            // Kept apart from the text because an empty TEXT has a meaning of its own (the key
            // starts the line), unlike no --before at all.
            options.beforeGiven = true;
            options.before = value;
            commands = ForFormat | ForLookup;
        } else if (name == "--bar") {
            if (!takeValue()) return false;
            if (value != "always" && value != "needed") {
                error = "--bar is always or needed; not \"" + value + "\"";
                return false;
            }
            options.bar = value == "always" ? BarRule::Always : BarRule::Needed;
            commands = ForFormat | ForLookup;
        } else if (name == "--dict") {
            if (!takeValue()) return false;
            options.dictionary = value;
            commands = ForReadings;
        } else if (name == "--data") {
            if (!takeValue()) return false;
            options.harvestData = value;
            commands = ForHarvest;
        } else if (name == "--add") {
            if (!noValue()) return false;
            options.harvestAdd = true;
            commands = ForHarvest;
        } else if (name == "--every-time" || name == "--direct" || name == "--replace") {
            // The conditional below picks the field to set. Its last arm catches whatever is left,
            // so a name added to this test without an arm of its own would set replace.
            if (!noValue()) return false;
            (name == "--every-time" ? options.everyTime : name == "--direct" ? options.direct : options.replace) = true;
            commands = ForAdd;
        } else {
            error = "unknown option " + name;
            return false;
        }
        // A repeated option is noted twice but overwrites its field, so the last value wins.
        seen.push_back({name, commands});
    }

    if (!commandGiven) {
        error = "no command given";
        return false;
    }
    // The help command skips the checks below, so extra words or options after it are accepted.
    if (options.command == ToolCommand::Help) return true;
    for (const OptionSeen& o : seen) {
        // An example: --html carries ForFormat | ForLookup = 3, and add has bit 4; 3 & 4 is 0, so
        // the pair is refused.
        if (o.commands && !(o.commands & CommandBit(options.command))) {
            error = o.name + " does not go with this command";
            return false;
        }
    }
    // Only format gets this far with both, since the loop above has refused --before for readings
    // and --batch for lookup.
    if (options.batch && options.beforeGiven) {
        error = "--before does not go with --batch (the text before is each line's third field)";
        return false;
    }
    size_t wanted = 0;
    for (const CommandName& c : kCommands) {
        if (c.command == options.command) wanted = c.operands;
    }
    // In batch mode the input comes from stdin, so an operand beside --batch is an error for
    // format and readings alike.
    if (options.batch) wanted = 0;
    if (options.command == ToolCommand::Harvest) {
        // An empty value, as in "--data=", counts as no file here.
        if (options.harvestAdd && options.harvestData.empty()) {
            error = "--add needs --data FILE, the data file the pairs go into";
            return false;
        }
        if (options.operands.empty()) {
            error = "harvest needs at least one TEXT";
            return false;
        }
        return true;
    }
    // For example, add with only FILE and KEY is refused with 2 given, 3 expected.
    if (options.operands.size() != wanted) {
        error = "wrong number of operands (" + std::to_string(options.operands.size()) + " given, " +
                std::to_string(wanted) + " expected)";
        return false;
    }
    return true;
}

// Names, bounds and operand order are written out by hand here and have to follow kCommands,
// kKinds and the option tests above. The adjacent literals join into one string, so each line
// needs its own newline.
const char ToolUsage[] =
    "usage: yomix-tool [options] COMMAND OPERANDS...\n"
    "\n"
    "commands:\n"
    "  format [--html] [--kind K] [--before TEXT] [--bar always|needed] KEY ANNOTATION\n"
    "                 print what Yomix pastes for KEY and ANNOTATION\n"
    "                 (K: ruby, sidedots, sidelines, note; default ruby), with TEXT\n"
    "                 before the key on its line (\"\": the key starts the line);\n"
    "                 without --before the text before is unknown and --bar says\n"
    "                 how a ruby base is written then (default needed: the key decides)\n"
    "  format --batch [--html] [--kind K] [--bar always|needed]\n"
    "                 the same for every KEY<TAB>ANNOTATION[<TAB>BEFORE] line of stdin\n"
    "                 (an empty BEFORE: the key starts the line)\n"
    "  list FILE      the entries of a data file: FLAGS<TAB>KEY<TAB>RUBY, in usage order\n"
    "  check FILE     the entry count and every line the loader skips, with the reason\n"
    "  lookup [--html] [--before TEXT] [--bar always|needed] FILE KEY\n"
    "                 what a conversion of KEY pastes at once; exit 3 when it would\n"
    "                 open the ruby dialog instead\n"
    "  add FILE KEY RUBY [--every-time] [--direct] [--replace]\n"
    "                 add an entry (--replace: update an existing key in place)\n"
    "  remove FILE KEY\n"
    "                 remove the first entry with KEY\n"
    "  readings [--dict FILE] WORD\n"
    "                 the readings the built-in dictionary proposes for WORD, best\n"
    "                 first, on one line separated by tabs (FILE: default\n"
    "                 YomixReadings.dic beside the tool)\n"
    "  readings --batch [--dict FILE]\n"
    "                 the same for every line of stdin, one line each (empty: none)\n"
    "  harvest [--data FILE [--add]] TEXT...\n"
    "                 every distinct ruby of the e-texts as KEY<TAB>RUBY<TAB>COUNT, most\n"
    "                 frequent first (as frequent: as first met); a fourth field\n"
    "                 says why --add would not add one (texts:, data:, refused:)\n"
    "                 --data: pairs FILE holds already are left out\n"
    "                 --add: the new pairs go into FILE, after its entries\n"
    "                 (a TEXT is UTF-8 or UTF-16 with a byte order mark, else UTF-8\n"
    "                 when every byte of it is, else Shift-JIS)\n"
    "  export FILE OUT\n"
    "                 write the entries of FILE to OUT as UTF-8 text (with a byte\n"
    "                 order mark and CR LF), FLAGS<TAB>KEY<TAB>RUBY under the header\n"
    "\n"
    "options:\n"
    "  --sjis                 arguments, stdin, stdout and stderr are cp932 bytes\n"
    "                         (default UTF-8)\n"
    "  --max-string-len N     longest key or ruby in bytes (default 50, 20..200)\n"
    "  --max-entries N        most entries kept (default 10000, 10..30000)\n"
    "  --                     every later word is an operand (for a KEY starting with -)\n"
    "  --version              print the version and end\n"
    "\n"
    "exit status: 0 done, 1 failed (message on stderr), 2 usage or text that has no\n"
    "cp932 form, 3 lookup would open the ruby dialog\n";
