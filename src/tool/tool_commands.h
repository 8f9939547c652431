// The commands of yomix-tool; each returns the exit status.
#pragma once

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
