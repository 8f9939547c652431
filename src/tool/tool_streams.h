// The process side of yomix-tool. Each platform file (tool_streams_posix.cpp,
// tool_streams_win32.cpp) supplies main(), which hands its arguments to
// RunTool, and the standard streams below.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class ToolStream { Output, Error };

// The whole of standard input as bytes; false on a read error.
bool ReadStandardInput(std::string& bytes);

// Writes bytes to the stream unchanged. utf8: the bytes are UTF-8 text, which
// a Windows console is given through the wide API so that it shows them
// whatever its code page. False when not everything was written.
bool WriteStandardStream(ToolStream stream, std::string_view bytes, bool utf8);

// How arguments and paths reach the portable part.
struct ToolPlatform {
    // Arguments arrive in UTF-8 whatever --sjis says (Windows hands them over
    // as UTF-16).
    bool argumentsAreUtf8 = false;
    // The file seam takes Shift-JIS paths (Windows); otherwise path bytes go
    // to the system as given.
    bool pathsAreSjis = false;
};

// Runs one command line (without the program name); returns the exit status.
int RunTool(const std::vector<std::string>& args, const ToolPlatform& platform);
