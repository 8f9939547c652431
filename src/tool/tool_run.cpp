// The command line as a whole: parsing, the usage text, the choice of command.
#include <string>
#include <vector>

#include "tool/tool_commands.h"
#include "tool/tool_streams.h"
#include "yomix_version.h"

// Runs in three stages: parse, run one command, then look at what happened to the output. A parse
// error returns before any context exists, so it writes to the stream directly. The closing checks
// must follow the switch, since they read flags on the context that the commands wrote through.
int RunTool(const std::vector<std::string>& args, const ToolPlatform& platform) {
    ToolOptions options;
    std::string error;
    if (!ParseToolArguments(args, options, error)) {
        // The usage text is ASCII, the same bytes in either output encoding.
        WriteStandardStream(ToolStream::Error, "yomix-tool: " + error + "\n\n" + ToolUsage, true);
        return ExitUsage;
    }
    ToolContext context{options, platform};
    int status = ExitDone;
    switch (options.command) {
    case ToolCommand::Help: context.Out(ToolUsage); break;
    case ToolCommand::Version: context.Out("yomix-tool " YOMIX_VERSION "\n"); break;
    case ToolCommand::Format: status = RunFormat(context); break;
    case ToolCommand::List: status = RunList(context); break;
    case ToolCommand::Check: status = RunCheck(context); break;
    case ToolCommand::Lookup: status = RunLookup(context); break;
    case ToolCommand::Add: status = RunAdd(context); break;
    case ToolCommand::Remove: status = RunRemove(context); break;
    case ToolCommand::Readings: status = RunReadings(context); break;
    case ToolCommand::Harvest: status = RunHarvest(context); break;
    case ToolCommand::Export: status = RunExport(context); break;
    // Prints nothing and leaves status at ExitDone.
    case ToolCommand::None: break;
    }
    // Told once per run and only on stderr; the exit status stays as the command set it.
    if (context.lossyOutput) {
        context.Err("note: some text is not valid Shift-JIS and is shown with U+FFFD; --sjis gives the bytes\n");
    }
    // Only ExitDone is turned into ExitFailed. A command that already returned another status
    // keeps it, and this message is then left out.
    if (context.outputFailed && status == ExitDone) {
        context.Err("stdout did not take all of the output\n");
        status = ExitFailed;
    }
    return status;
}
