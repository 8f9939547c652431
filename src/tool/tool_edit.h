// What the commands that change or write out a whole data file share.
#pragma once

#include <string>

#include "tool/tool_context.h"
#include "tool/tool_store.h"

// The store keeps at most --max-entries rows and saves no more. When the
// file, loaded with a hold, holds more good rows than that (it was made with
// a larger MaxDataSave), the command stops instead, saying that consequence
// ("saving would drop the rest") would follow. The rows are counted as they
// are read, never held.
bool NoRowsLeftUnread(ToolContext& context, ToolStore& store, const std::string& path,
                      const char* consequence = "saving would drop the rest");
