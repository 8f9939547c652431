// The commands of yomix-tool; each returns the exit status.
#pragma once

#include "notation/notation.h"
#include "tool/tool_context.h"

int RunFormat(ToolContext& context);
int RunList(ToolContext& context);
int RunCheck(ToolContext& context);
int RunLookup(ToolContext& context);
int RunAdd(ToolContext& context);
int RunRemove(ToolContext& context);
int RunReadings(ToolContext& context);
int RunHarvest(ToolContext& context);
int RunExport(ToolContext& context);

// The context --before and --bar give a formatted key (the text before
// converted to cp932); false after a message when it has no cp932 form.
bool ToolNotationContext(ToolContext& context, NotationContext& around);
